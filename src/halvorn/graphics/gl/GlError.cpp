/*
 * Turns the GL error queue into text, a log line or nothing. checkGlError does the draining for
 * the other two functions: drainGlErrors throws its text away, and noGlError logs it with the step
 * that failed. Since the queue is emptied on every call, an error is reported once, by whichever
 * call comes first after it.
 */
#include "halvorn/graphics/gl/GlError.h"

#include "halvorn/base/Log.h"

#include <epoxy/gl.h>

namespace halvorn
{

namespace
{
const char* describeGlError(GLenum code)
{
    switch (code)
    {
    case GL_INVALID_ENUM:
        return "An unacceptable value is specified for an enumerated argument. ";
    case GL_INVALID_VALUE:
        return "A numeric argument is out of range. ";
    case GL_INVALID_OPERATION:
        return "The specified operation is not allowed in the current state. ";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "The framebuffer object is not complete. ";
    case GL_OUT_OF_MEMORY:
        return "There is not enough memory left to execute the command. ";
    // Null marks a code without a description; checkGlError drains it but does not count it as an
    // error.
    default:
        return nullptr;
    }
}
} // namespace

bool checkGlError(std::string& message)
{
    std::string collected;
    bool known = false;
    bool first = true;
    for (GLenum code = glGetError(); code != GL_NO_ERROR; code = glGetError())
    {
        if (!first)
            collected += '\n';
        first = false;
        if (const char* text = describeGlError(code))
        {
            collected += text;
            known = true;
        }
    }
    if (known)
        message = std::move(collected);
    return known;
}

void drainGlErrors()
{
    std::string message;
    checkGlError(message);
}

bool noGlError(const char* source, const char* step)
{
    std::string message;
    if (!checkGlError(message))
    {
        return true;
    }
    logMessage(source, std::string("OpenGL error at ") + step + ": " + message);
    return false;
}

} // namespace halvorn
