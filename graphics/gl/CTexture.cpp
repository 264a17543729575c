/*
 * Creates, resizes and binds 2D textures and manages the lifetime of their GL names. The image
 * constructor and createFromImage turn a channel count into an internal format, and createEmpty
 * passes no data; these lead to create, which checks size and format, uploads level 0 and takes
 * over the new name only if no GL error is found. m_valid decides whether release deletes the
 * name, so moves clear it in the source.
 */
#include "graphics/gl/CTexture.h"

#include "graphics/gl/GlError.h"

#include <string>
#include <utility>

namespace
{
// The format goes to glTexImage2D; bytesPerPixel only serves to check the size of the caller's
// data.
struct PixelLayout
{
    GLenum format;
    int bytesPerPixel;
};

// A format not listed here makes create fail before any GL call; layout is then left as it was.
bool pixelLayoutOf(GLenum internalFormat, PixelLayout& layout)
{
    switch (internalFormat)
    {
    case GL_RGB:
    case GL_RGB8:
        layout = {GL_RGB, 3};
        return true;
    case GL_RGBA:
    case GL_RGBA8:
        layout = {GL_RGBA, 4};
        return true;
    case GL_DEPTH_COMPONENT24:
        layout = {GL_DEPTH_COMPONENT, 3};
        return true;
    case GL_R8:
        layout = {GL_RED, 1};
        return true;
    case GL_RG8:
        layout = {GL_RG, 2};
        return true;
    case GL_RGBA16F:
        layout = {GL_RGBA, 8};
        return true;
    case GL_RGB16F:
        layout = {GL_RGB, 6};
        return true;
    default:
        return false;
    }
}

// Two channels are refused here, although create itself accepts GL_RG8.
bool internalFormatOfChannels(unsigned channels, GLenum& internalFormat)
{
    switch (channels)
    {
    case 1:
        internalFormat = GL_R8;
        return true;
    case 3:
        internalFormat = GL_RGB8;
        return true;
    case 4:
        internalFormat = GL_RGBA8;
        return true;
    default:
        return false;
    }
}

// Rows of tightly packed pixels: with the default unpack alignment of 4, GL would read
// past the end of an RGB image whose row length is not a multiple of four bytes.
void uploadLevelZero(GLenum internalFormat, int width, int height, GLenum format, const void* pixels)
{
    GLint alignment = 4;
    // The previous alignment is put back afterwards because it is context-wide state. An RGB row 3
    // pixels wide holds 9 bytes, but alignment 4 would step 12 per row.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format,
                 GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

void setFilters(int width, int height, bool mipmaps)
{
    GLint minFilter = mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
    GLint magFilter = GL_LINEAR;
    // A 1x1 texture has one texel, so filtering has nothing to blend.
    if (width == 1 && height == 1)
        minFilter = magFilter = GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_MIRRORED_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
}
} // namespace

// A failure is not reported here; callers learn of it through isValid.
CTexture::CTexture(const std::vector<std::uint8_t>& data, int width, int height, unsigned channels,
                   bool mipmaps)
{
    createFromImage(data, width, height, channels, mipmaps);
}

CTexture::CTexture(GLuint id, bool mipmaps, int width, int height, GLenum internalFormat, GLenum format)
    : m_valid(true), m_mipmaps(mipmaps), m_id(id), m_width(width), m_height(height),
      m_internalFormat(internalFormat), m_format(format)
{
}

CTexture::~CTexture()
{
    release();
}

// The source gives up its name and validity, so its destructor deletes nothing; its size and
// formats keep their old values.
CTexture::CTexture(CTexture&& other) noexcept
    : m_valid(std::exchange(other.m_valid, false)), m_mipmaps(other.m_mipmaps),
      m_id(std::exchange(other.m_id, 0)), m_width(other.m_width), m_height(other.m_height),
      m_internalFormat(other.m_internalFormat), m_format(other.m_format)
{
}

CTexture& CTexture::operator=(CTexture&& other) noexcept
{
    // Self-assignment must be skipped, as release would delete the very texture being moved.
    if (this != &other)
    {
        release();
        m_valid = std::exchange(other.m_valid, false);
        m_mipmaps = other.m_mipmaps;
        m_id = std::exchange(other.m_id, 0);
        m_width = other.m_width;
        m_height = other.m_height;
        m_internalFormat = other.m_internalFormat;
        m_format = other.m_format;
    }
    return *this;
}

void CTexture::release()
{
    if (m_valid)
        glDeleteTextures(1, &m_id);
    m_valid = false;
    m_id = 0;
}

bool CTexture::create(const std::vector<std::uint8_t>& data, int width, int height, GLenum internalFormat,
                      bool mipmaps)
{
    if (width <= 0 || height <= 0)
        return false;
    PixelLayout layout{};
    if (!pixelLayoutOf(internalFormat, layout))
        return false;
    // Widening before multiplying avoids int overflow: 40000 x 40000 RGBA8 pixels take
    // 6,400,000,000 bytes. A 10 x 10 RGB8 image must have exactly 300.
    if (!data.empty() && data.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                            static_cast<std::size_t>(layout.bytesPerPixel))
        return false;

    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    setFilters(width, height, mipmaps);
    uploadLevelZero(internalFormat, width, height, layout.format, data.empty() ? nullptr : data.data());
    if (mipmaps && width != 1 && height != 1)
        glGenerateMipmap(GL_TEXTURE_2D);
    // Leaves nothing bound on the active unit; whatever was bound there before is not restored.
    glBindTexture(GL_TEXTURE_2D, 0);

    std::string error;
    if (checkGlError(error))
    {
        // The new name is not kept, so it must not outlive this call.
        glDeleteTextures(1, &id);
        return false;
    }
    // Deleting the old name has to wait until here, where no failure can follow.
    release();
    m_id = id;
    m_valid = true;
    m_width = width;
    m_height = height;
    m_internalFormat = internalFormat;
    m_format = layout.format;
    m_mipmaps = mipmaps;
    return true;
}

bool CTexture::createFromImage(const std::vector<std::uint8_t>& data, int width, int height,
                               unsigned channels, bool mipmaps)
{
    GLenum internalFormat = 0;
    if (!internalFormatOfChannels(channels, internalFormat))
        return false;
    return create(data, width, height, internalFormat, mipmaps);
}

// Empty data skips the size comparison in create and reaches GL as a null pointer, which allocates
// storage without filling it.
bool CTexture::createEmpty(int width, int height, GLenum internalFormat)
{
    return create({}, width, height, internalFormat, false);
}

// The texture name stays the same, so ids handed out by getId remain usable.
void CTexture::resize(int width, int height)
{
    if (width == m_width && height == m_height)
        return;
    glBindTexture(GL_TEXTURE_2D, m_id);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(m_internalFormat), width, height, 0, m_format,
                 GL_UNSIGNED_BYTE, nullptr);
    m_width = width;
    m_height = height;
}

void CTexture::bind(unsigned unit) const
{
    // The unit stays active, so a later create, resize or setParameter changes the binding of this
    // unit.
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, m_id);
}

void CTexture::setParameter(GLenum pname, GLint value)
{
    glBindTexture(GL_TEXTURE_2D, m_id);
    glTexParameteri(GL_TEXTURE_2D, pname, value);
}
