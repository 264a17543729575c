#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

// Owns one GL texture name. Every operation but the adopting constructor addresses
// GL_TEXTURE_2D; an empty texture (not valid) holds no name.
class CTexture
{
public:
    CTexture() = default;
    // Stays empty when the channel count is not 1, 3 or 4.
    CTexture(const std::vector<std::uint8_t>& data, int width, int height, unsigned channels, bool mipmaps);
    // Takes ownership of a texture the caller created (of any target); valid at once.
    CTexture(GLuint id, bool mipmaps, int width, int height, GLenum internalFormat, GLenum format);
    ~CTexture();

    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;
    CTexture(CTexture&& other) noexcept;
    CTexture& operator=(CTexture&& other) noexcept;

    // Data may be empty (undefined content); otherwise it must hold exactly
    // width * height pixels of the format. A failure keeps the previous texture.
    bool create(const std::vector<std::uint8_t>& data, int width, int height, GLenum internalFormat,
                bool mipmaps);
    // 1 channel -> GL_R8, 3 -> GL_RGB8, 4 -> GL_RGBA8; any other count fails.
    bool createFromImage(const std::vector<std::uint8_t>& data, int width, int height, unsigned channels,
                         bool mipmaps);
    // A render target: no data, no mipmaps.
    bool createEmpty(int width, int height, GLenum internalFormat);

    // Re-specifies level 0 without data when the size differs; leaves the texture bound.
    void resize(int width, int height);
    // Binds to GL_TEXTURE_2D on the given unit and leaves it bound.
    void bind(unsigned unit) const;
    // Leaves the texture bound.
    void setParameter(GLenum pname, GLint value);

    bool isValid() const { return m_valid; }
    GLuint getId() const { return m_id; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    GLenum getInternalFormat() const { return m_internalFormat; }
    GLenum getFormat() const { return m_format; }
    bool hasMipmaps() const { return m_mipmaps; }

private:
    void release();

    bool m_valid = false;
    bool m_mipmaps = false;
    GLuint m_id = 0;
    int m_width = 0;
    int m_height = 0;
    GLenum m_internalFormat = 0;
    GLenum m_format = 0;
};
