/*
 * Attaches readable names to GL objects, in builds where NDEBUG is not defined.
 */
#include "halvorn/graphics/gl/GlLabel.h"

#include <algorithm>

namespace halvorn
{

void labelGlObject(GLenum identifier, GLuint name, const std::string& label)
{
#ifndef NDEBUG
    if (name == 0 || label.empty())
        return;
    GLint longest = 0;
    glGetIntegerv(GL_MAX_LABEL_LENGTH, &longest);
    // GL requires a length below its limit, so a limit of 256 leaves at most 255 characters.
    const std::size_t length =
        longest > 1 ? std::min(label.size(), static_cast<std::size_t>(longest - 1)) : 0;
    glObjectLabel(identifier, name, static_cast<GLsizei>(length), label.data());
#else
    (void)identifier;
    (void)name;
    (void)label;
#endif
}

} // namespace halvorn
