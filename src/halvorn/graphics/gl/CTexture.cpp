/*
 * Creates, resizes and configures GL textures: 2D images, cube maps and layered views of a cube's
 * faces. The create methods validate their input first, build under a new GL name and end in
 * adopt(), which checks for GL errors and only then replaces the texture held so far. m_valid
 * marks ownership of a name, and m_immutable marks storage that resize() must leave alone.
 * Sampling changes bind the texture on whichever unit is active and leave it bound there.
 */
#include "halvorn/graphics/gl/CTexture.h"

#include "halvorn/graphics/gl/GlError.h"

#include <string>
#include <utility>

namespace halvorn
{

namespace
{
// How pixels of an internal format are uploaded: pixel format, component type and the
// bytes one pixel takes in the data.
struct PixelLayout
{
    GLenum format;
    GLenum type;
    // GL never sees this value; it serves to check the data size before an upload, as GL would
    // read past the end of a short buffer.
    int bytesPerPixel;
};

// Doubles as the list of supported formats: anything else returns false and leaves layout
// untouched. The sizes follow from components times component size, so GL_RGBA16F takes 4 x 2 = 8
// bytes and GL_RGB16F 3 x 2 = 6. A 24-bit depth value travels in a full 32-bit integer, hence 4.
bool pixelLayoutOf(GLenum internalFormat, PixelLayout& layout)
{
    switch (internalFormat)
    {
    case GL_RGB:
    case GL_RGB8:
        layout = {GL_RGB, GL_UNSIGNED_BYTE, 3};
        return true;
    case GL_RGBA:
    case GL_RGBA8:
        layout = {GL_RGBA, GL_UNSIGNED_BYTE, 4};
        return true;
    case GL_DEPTH_COMPONENT24:
        layout = {GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 4};
        return true;
    case GL_R8:
        layout = {GL_RED, GL_UNSIGNED_BYTE, 1};
        return true;
    case GL_RG8:
        layout = {GL_RG, GL_UNSIGNED_BYTE, 2};
        return true;
    case GL_RGBA16F:
        layout = {GL_RGBA, GL_HALF_FLOAT, 8};
        return true;
    case GL_RGB16F:
        layout = {GL_RGB, GL_HALF_FLOAT, 6};
        return true;
    case GL_R32F:
        layout = {GL_RED, GL_FLOAT, 4};
        return true;
    default:
        return false;
    }
}

// Maps an image's channel count to a sized format. Two channels are refused here, though GL_RG8
// can be passed to create() directly.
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

GLenum glTargetOf(ETextureTarget target)
{
    switch (target)
    {
    case ETextureTarget::CubeMap:
        return GL_TEXTURE_CUBE_MAP;
    case ETextureTarget::Texture2DArray:
        return GL_TEXTURE_2D_ARRAY;
    default:
        return GL_TEXTURE_2D;
    }
}

// The images of level 0: the 2D texture's one, or the cube's six faces.
template <typename Visit> void forEachImage(ETextureTarget target, Visit visit)
{
    if (target == ETextureTarget::Texture2D)
    {
        visit(static_cast<GLenum>(GL_TEXTURE_2D));
        return;
    }
    // The six face constants are consecutive, in the order +X, -X, +Y, -Y, +Z, -Z, which lets a
    // plain counter visit them.
    for (GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X; face <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z; ++face)
        visit(face);
}

// Rows of tightly packed pixels: with the default unpack alignment of 4, GL would read
// past the end of an RGB image whose row length is not a multiple of four bytes.
void uploadLevelZero(ETextureTarget target, GLenum internalFormat, int width, int height,
                     const PixelLayout& layout, const void* pixels)
{
    // Unpack alignment is global GL state, so the current value is saved and put back for other
    // uploads. An RGB image 3 pixels wide has rows of 9 bytes; alignment 4 would step 12 bytes,
    // and two rows would read 21 bytes out of 18.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // For a cube each face receives the same pixels, so the data holds one face, not six. Null
    // pixels allocate storage with undefined contents.
    forEachImage(target,
                 [&](GLenum image)
                 {
                     glTexImage2D(image, 0, static_cast<GLint>(internalFormat), width, height, 0,
                                  layout.format, layout.type, pixels);
                 });
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

// A 1x1 texture has nothing to filter between. Images repeat mirrored; a cube's faces
// meet at their edges.
void setFilters(ETextureTarget target, int width, int height, bool mipmaps)
{
    const GLenum glTarget = glTargetOf(target);
    // GL's default minifying filter expects mipmaps and would leave a texture with level 0 alone
    // incomplete, so it is set in both cases. Magnifying has no mipmap variants.
    GLint minFilter = mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
    GLint magFilter = GL_LINEAR;
    if (width == 1 && height == 1)
        minFilter = magFilter = GL_NEAREST;
    glTexParameteri(glTarget, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(glTarget, GL_TEXTURE_MIN_FILTER, minFilter);
    const GLint wrap = target == ETextureTarget::CubeMap ? GL_CLAMP_TO_EDGE : GL_MIRRORED_REPEAT;
    glTexParameteri(glTarget, GL_TEXTURE_WRAP_R, wrap);
    glTexParameteri(glTarget, GL_TEXTURE_WRAP_S, wrap);
    if (target == ETextureTarget::CubeMap)
        glTexParameteri(glTarget, GL_TEXTURE_WRAP_T, wrap);
}
} // namespace

CTexture::CTexture(const std::vector<std::uint8_t>& data, int width, int height, unsigned channels,
                   bool mipmaps)
{
    createFromImage(data, width, height, channels, mipmaps);
}

// Takes ownership of an existing GL name: it counts as valid at once, without a check, and is
// deleted by release(). The caller must not delete it too.
CTexture::CTexture(ETextureTarget target, GLuint id, int width, int height, GLenum internalFormat,
                   bool mipmaps)
    : m_valid(true), m_mipmaps(mipmaps), m_target(target), m_id(id), m_width(width), m_height(height),
      m_internalFormat(internalFormat)
{
    PixelLayout layout{};
    // A format outside the table leaves m_format and m_type at their defaults; resize() does
    // nothing while m_format is 0.
    if (pixelLayoutOf(internalFormat, layout))
    {
        m_format = layout.format;
        m_type = layout.type;
    }
}

CTexture::~CTexture()
{
    release();
}

CTexture::CTexture(CTexture&& other) noexcept
    : m_valid(std::exchange(other.m_valid, false)), m_mipmaps(other.m_mipmaps), m_immutable(other.m_immutable),
      m_target(other.m_target),
      m_id(std::exchange(other.m_id, 0)), m_width(other.m_width), m_height(other.m_height),
      m_internalFormat(other.m_internalFormat), m_format(other.m_format), m_type(other.m_type)
{
}

CTexture& CTexture::operator=(CTexture&& other) noexcept
{
    if (this != &other)
    {
        // The texture held so far is deleted before its name is overwritten; the self-assignment
        // test keeps this from destroying the very texture being moved.
        release();
        m_valid = std::exchange(other.m_valid, false);
        m_mipmaps = other.m_mipmaps;
        m_immutable = other.m_immutable;
        m_target = other.m_target;
        m_id = std::exchange(other.m_id, 0);
        m_width = other.m_width;
        m_height = other.m_height;
        m_internalFormat = other.m_internalFormat;
        m_format = other.m_format;
        m_type = other.m_type;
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

GLenum CTexture::getGlTarget() const
{
    return glTargetOf(m_target);
}

bool CTexture::createLevels(ETextureTarget target, const std::vector<std::uint8_t>& data, int width,
                            int height, GLenum internalFormat, bool mipmaps)
{
    // Each refusal up to the size check happens before GL is touched, so the object keeps its
    // earlier texture.
    if (width <= 0 || height <= 0)
        return false;
    PixelLayout layout{};
    if (!pixelLayoutOf(internalFormat, layout))
        return false;
    // Empty data is allowed and means storage only. Otherwise the size must match exactly: 4 x 2
    // pixels of GL_RGB8 need 24 bytes. Widening before multiplying keeps large sizes from
    // overflowing int.
    if (!data.empty() && data.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                            static_cast<std::size_t>(layout.bytesPerPixel))
        return false;

    const GLenum glTarget = glTargetOf(target);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(glTarget, id);
    setFilters(target, width, height, mipmaps);
    uploadLevelZero(target, internalFormat, width, height, layout, data.empty() ? nullptr : data.data());
    if (mipmaps && width != 1 && height != 1)
        glGenerateMipmap(glTarget);
    glBindTexture(glTarget, 0);
    return adopt(id, target, width, height, internalFormat, layout.format, layout.type, mipmaps);
}

bool CTexture::create(const std::vector<std::uint8_t>& data, int width, int height, GLenum internalFormat,
                      bool mipmaps)
{
    return createLevels(ETextureTarget::Texture2D, data, width, height, internalFormat, mipmaps);
}

bool CTexture::createFromImage(const std::vector<std::uint8_t>& data, int width, int height,
                               unsigned channels, bool mipmaps)
{
    GLenum internalFormat = 0;
    if (!internalFormatOfChannels(channels, internalFormat))
        return false;
    return create(data, width, height, internalFormat, mipmaps);
}

bool CTexture::createEmpty(int width, int height, GLenum internalFormat)
{
    return create({}, width, height, internalFormat, false);
}

bool CTexture::createCube(int size, GLenum internalFormat, const std::vector<std::uint8_t>& faceData)
{
    return createLevels(ETextureTarget::CubeMap, faceData, size, size, internalFormat, false);
}

// Like createCube(), but with storage fixed by glTexStorage2D, which glTextureView demands of its
// source; createFaceLayers() therefore needs a cube made here. GL wants a sized format: GL_RGB
// passes the table but raises a GL error, upon which adopt() refuses the texture.
bool CTexture::createCubeStorage(int size, GLenum internalFormat, const std::vector<std::uint8_t>& faceData)
{
    PixelLayout layout{};
    if (size <= 0 || !pixelLayoutOf(internalFormat, layout) ||
        (!faceData.empty() && faceData.size() != static_cast<std::size_t>(size) * static_cast<std::size_t>(size) *
                                                     static_cast<std::size_t>(layout.bytesPerPixel)))
        return false;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_CUBE_MAP, id);
    setFilters(ETextureTarget::CubeMap, size, size, false);
    glTexStorage2D(GL_TEXTURE_CUBE_MAP, 1, internalFormat, size, size);
    if (!faceData.empty())
    {
        GLint alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Immutable storage can be filled but not specified again, so the faces go through
        // glTexSubImage2D instead of glTexImage2D.
        forEachImage(ETextureTarget::CubeMap, [&](GLenum face)
                     { glTexSubImage2D(face, 0, 0, 0, size, size, layout.format, layout.type, faceData.data()); });
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    if (!adopt(id, ETextureTarget::CubeMap, size, size, internalFormat, layout.format, layout.type, false))
        return false;
    // Set after adopt(), which resets the flag to false for every texture it takes in.
    m_immutable = true;
    return true;
}

// Makes a 2D array texture whose layers are the cube's faces, without copying: both names share
// one storage, so writes through either show in both. GL keeps that storage until the last name
// using it is deleted, so the cube may go first.
bool CTexture::createFaceLayers(const CTexture& cube)
{
    if (!cube.m_valid || cube.m_target != ETextureTarget::CubeMap)
        return false;
    GLuint id = 0;
    glGenTextures(1, &id);
    // The name must be fresh from glGenTextures and not yet bound, as the view gives it its
    // target. The last four arguments select one level from level 0 and six layers from layer 0,
    // so layer 0 is the +X face and layer 5 the -Z face.
    glTextureView(id, GL_TEXTURE_2D_ARRAY, cube.m_id, cube.m_internalFormat, 0, 1, 0, 6);
    glBindTexture(GL_TEXTURE_2D_ARRAY, id);
    setFilters(ETextureTarget::Texture2DArray, cube.m_width, cube.m_height, false);
    // Replaces the mirrored repeat that setFilters() picks for targets other than a cube, so
    // sampling at a face's border stays on that face.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    if (!adopt(id, ETextureTarget::Texture2DArray, cube.m_width, cube.m_height, cube.m_internalFormat,
               cube.m_format, cube.m_type, false))
        return false;
    m_immutable = true;
    return true;
}

// The final step of each create method; it owns id from here on, whether it succeeds or not. GL
// errors stay pending until read, so the check covers all the calls that built the texture, not
// just the last.
bool CTexture::adopt(GLuint id, ETextureTarget target, int width, int height, GLenum internalFormat,
                     GLenum format, GLenum type, bool mipmaps)
{
    std::string error;
    if (checkGlError(error))
    {
        glDeleteTextures(1, &id);
        return false;
    }
    // Released only after the check, so a failed creation leaves the earlier texture usable.
    release();
    m_id = id;
    m_valid = true;
    m_target = target;
    m_width = width;
    m_height = height;
    m_internalFormat = internalFormat;
    m_format = format;
    m_type = type;
    m_mipmaps = mipmaps;
    m_immutable = false;
    return true;
}

// Specifies level 0 again under the same GL name, so the name stays valid for whoever holds it,
// but the old contents are lost. A cube takes its size from width alone: resize(512, 300) gives
// faces of 512 x 512.
void CTexture::resize(int width, int height)
{
    // Immutable storage is never specified anew.
    if ((width == m_width && height == m_height) || m_format == 0 || m_immutable)
        return;
    // The faces of a cube are square.
    const int faceHeight = m_target == ETextureTarget::CubeMap ? width : height;
    glBindTexture(getGlTarget(), m_id);
    forEachImage(m_target,
                 [&](GLenum image)
                 {
                     glTexImage2D(image, 0, static_cast<GLint>(m_internalFormat), width, faceHeight, 0,
                                  m_format, m_type, nullptr);
                 });
    m_width = width;
    m_height = faceHeight;
}

// Leaves the given unit active, so a following setParameter() or resize() rebinds on that unit.
void CTexture::bind(unsigned unit) const
{
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(getGlTarget(), m_id);
}

void CTexture::setParameter(GLenum pname, GLint value)
{
    glBindTexture(getGlTarget(), m_id);
    glTexParameteri(getGlTarget(), pname, value);
}

// The one filter serves both directions, and GL accepts only GL_NEAREST or GL_LINEAR for
// magnifying, so the mipmap filters do not fit here.
void CTexture::setSampling(GLenum filter, GLenum wrap)
{
    setParameter(GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
    setParameter(GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
    setParameter(GL_TEXTURE_WRAP_S, static_cast<GLint>(wrap));
    setParameter(GL_TEXTURE_WRAP_T, static_cast<GLint>(wrap));
    setParameter(GL_TEXTURE_WRAP_R, static_cast<GLint>(wrap));
}

void CTexture::setDepthCompare(GLenum function)
{
    // In this mode a lookup through a shadow sampler compares its reference value with the stored
    // depth and returns the result instead of the depth itself.
    setParameter(GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    setParameter(GL_TEXTURE_COMPARE_FUNC, static_cast<GLint>(function));
}

} // namespace halvorn
