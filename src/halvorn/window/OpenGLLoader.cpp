#include "halvorn/window/OpenGLLoader.h"

#include <epoxy/gl.h>

namespace halvorn
{

namespace
{
constexpr int RequiredGlVersion = 43;
} // namespace

bool checkOpenGLVersion(int major, int minor, std::FILE* err)
{
    if (major * 10 + minor >= RequiredGlVersion)
    {
        return true;
    }
    std::fprintf(err, "Error: OpenGL version 4.3 not supported.\n");
    std::fprintf(err, "       Your version is %d.%d.\n", major, minor);
    std::fprintf(err, "       Try updating your graphics driver.\n");
    return false;
}

bool loadOpenGL()
{
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (!checkOpenGLVersion(major, minor, stderr))
    {
        return false;
    }
    // Asking for every extension string once surfaces a broken driver here rather
    // than in the middle of a frame.
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
    }
    return true;
}

} // namespace halvorn
