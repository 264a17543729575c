/*
 * Asks the driver for its size limits on each call, so a GL context must be current.
 */
#include "halvorn/graphics/gl/GlLimits.h"

#include <algorithm>
#include <epoxy/gl.h>

namespace halvorn
{

int maxRenderTargetSide()
{
    GLint texture = 0;
    GLint renderBuffer = 0;
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderBuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    // With limits of 16384, 8192 and a 16384x16384 viewport the result is 8192.
    return std::min({texture, renderBuffer, viewport[0], viewport[1]});
}

int maxTextureSide()
{
    GLint texture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    return texture;
}

} // namespace halvorn
