#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace halvorn
{

// What a texture is bound as.
enum class ETextureTarget : std::uint8_t
{
    Texture2D,
    CubeMap,
    Texture2DArray
};

// Owns one GL texture name, a 2D texture or a cube map, and binds, sizes and sets it up
// as what it is. An empty texture (not valid) holds no name and needs no GL context.
class CTexture
{
public:
    CTexture() = default;
    // A 2D image; stays empty when the channel count is not 1, 3 or 4.
    CTexture(const std::vector<std::uint8_t>& data, int width, int height, unsigned channels, bool mipmaps);
    // Takes ownership of a texture of `target` that the caller created; valid at once.
    // Resizing needs an internal format this class knows.
    CTexture(ETextureTarget target, GLuint id, int width, int height, GLenum internalFormat, bool mipmaps);
    ~CTexture();

    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;
    CTexture(CTexture&& other) noexcept;
    CTexture& operator=(CTexture&& other) noexcept;

    // A 2D texture. Data may be empty (undefined content); otherwise it must hold exactly
    // width * height pixels of the format. A failure keeps the previous texture.
    bool create(const std::vector<std::uint8_t>& data, int width, int height, GLenum internalFormat,
                bool mipmaps);
    // 1 channel -> GL_R8, 3 -> GL_RGB8, 4 -> GL_RGBA8; any other count fails.
    bool createFromImage(const std::vector<std::uint8_t>& data, int width, int height, unsigned channels,
                         bool mipmaps);
    // A 2D render target: no data, no mipmaps.
    bool createEmpty(int width, int height, GLenum internalFormat);
    // A cube map of six square faces, size x size, without mipmaps; `faceData`, when not
    // empty, is one face's pixels and fills all six. A failure keeps the previous texture.
    bool createCube(int size, GLenum internalFormat, const std::vector<std::uint8_t>& faceData = {});
    // The same cube with immutable storage, which views can share; it cannot be resized.
    bool createCubeStorage(int size, GLenum internalFormat, const std::vector<std::uint8_t>& faceData = {});
    // A view of the six faces of `cube` (made by createCubeStorage) as the six layers of a
    // 2D array texture, in the cube's face order, sharing its storage: a shader that picks
    // the face itself samples one image instead of choosing a face for every lookup. It
    // has sampling state of its own, and cannot be resized.
    bool createFaceLayers(const CTexture& cube);

    // Re-specifies level 0 (of every face of a cube, `width` wide and high) without data
    // when the size differs; leaves the texture bound.
    void resize(int width, int height);
    // Binds to its target on the given unit and leaves it bound.
    void bind(unsigned unit) const;
    // Leaves the texture bound.
    void setParameter(GLenum pname, GLint value);
    // Minification and magnification filter, and the wrap mode of every axis.
    void setSampling(GLenum filter, GLenum wrap);
    // Lookups through a shadow sampler compare against the stored depth with `function`.
    void setDepthCompare(GLenum function);

    bool isValid() const { return m_valid; }
    GLuint getId() const { return m_id; }
    ETextureTarget getTarget() const { return m_target; }
    // GL_TEXTURE_2D or GL_TEXTURE_CUBE_MAP.
    GLenum getGlTarget() const;
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    GLenum getInternalFormat() const { return m_internalFormat; }
    GLenum getFormat() const { return m_format; }
    bool hasMipmaps() const { return m_mipmaps; }

private:
    // Takes `id` as this texture's name unless a GL error is pending, when it deletes it
    // (the new name must not outlive the call).
    bool adopt(GLuint id, ETextureTarget target, int width, int height, GLenum internalFormat, GLenum format,
               GLenum type, bool mipmaps);
    bool createLevels(ETextureTarget target, const std::vector<std::uint8_t>& data, int width, int height,
                      GLenum internalFormat, bool mipmaps);
    void release();

    bool m_valid = false;
    bool m_mipmaps = false;
    bool m_immutable = false;
    ETextureTarget m_target = ETextureTarget::Texture2D;
    GLuint m_id = 0;
    int m_width = 0;
    int m_height = 0;
    GLenum m_internalFormat = 0;
    GLenum m_format = 0;
    GLenum m_type = 0;
};

} // namespace halvorn
