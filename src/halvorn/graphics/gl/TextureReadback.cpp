/*
 * Copies the pixels of a texture, or of one cube-map face, from the GPU into a vector of floats.
 * readTextureImage notes the GL state it is about to change, sizes the vector from the texture's
 * format, reads, and restores the state whether or not the read worked. It needs a current GL
 * context.
 */
#include "halvorn/graphics/gl/TextureReadback.h"

#include "halvorn/graphics/gl/CTexture.h"

#include <epoxy/gl.h>

namespace halvorn
{

namespace
{
int channelCount(GLenum format)
{
    switch (format)
    {
    case GL_RGBA:
        return 4;
    case GL_RGB:
        return 3;
    default:
        return 1;
    }
}

GLenum readFormat(GLenum format)
{
    switch (format)
    {
    case GL_RGBA:
    case GL_RGB:
    case GL_DEPTH_COMPONENT:
        return format;
    // Goes with the default of channelCount: what is read as GL_RED takes one float a pixel, and
    // the vector is sized for just that.
    default:
        return GL_RED;
    }
}
} // namespace

bool readTextureImage(const CTexture& texture, TextureImage& image, int cubeFace)
{
    image = TextureImage();
    const bool cube = cubeFace >= 0;
    if (!texture.isValid() || texture.getWidth() <= 0 || texture.getHeight() <= 0 || cubeFace > 5)
    {
        return false;
    }
    // Errors left by earlier calls are dropped here, so that the check after the read speaks only
    // of the calls below.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    const GLenum bindingQuery = cube ? GL_TEXTURE_BINDING_CUBE_MAP : GL_TEXTURE_BINDING_2D;
    const GLenum bindTarget = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    const GLenum imageTarget =
        cube ? static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + cubeFace) : GL_TEXTURE_2D;
    GLint previousBinding = 0;
    GLint previousAlignment = 4;
    GLint previousPackBuffer = 0;
    glGetIntegerv(bindingQuery, &previousBinding);
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &previousPackBuffer);

    image.width = texture.getWidth();
    image.height = texture.getHeight();
    image.channels = channelCount(texture.getFormat());
    image.pixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) *
                            static_cast<std::size_t>(image.channels),
                        0.0f);
    // While a pack buffer is bound, GL takes the pointer given to glGetTexImage as an offset into
    // that buffer.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    // An alignment of 8 would pad a row of three one-channel floats from 12 bytes to 16, more than
    // the vector has room for.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(bindTarget, texture.getId());
    glGetTexImage(imageTarget, 0, readFormat(texture.getFormat()), GL_FLOAT, image.pixels.data());
    const bool ok = glGetError() == GL_NO_ERROR;

    glBindTexture(bindTarget, static_cast<GLuint>(previousBinding));
    glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(previousPackBuffer));
    if (!ok)
    {
        image = TextureImage();
    }
    return ok;
}

} // namespace halvorn
