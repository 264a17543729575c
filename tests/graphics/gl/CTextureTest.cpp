/*
 * Runs textures through creation, validation, filtering, resizing, binding, moving and cube-map
 * views on a GL context. Tables of cases drive the checks, and small helpers read the state back
 * from GL, so that the wrapper's getters are not the only witness. The 2D helpers bind to the
 * active unit and leave 0 bound there, so a test that looks at the binding left by bind or resize
 * must do so before calling one. A refused create has to leave the wrapper as it was.
 */
#include "halvorn/graphics/gl/CTexture.h"

#include "support/GlTestContext.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace halvorn
{

namespace
{
class CTextureTest : public GlTest
{
};

// Works for 2D textures only, as it binds to that target; the cube-map test reads its filter by
// hand.
GLint textureParameter(const CTexture& texture, GLenum pname)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture.getId());
    glGetTexParameteriv(GL_TEXTURE_2D, pname, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

// GL reports width 0 for a level that was not specified, which is how the tests see that no
// mipmaps exist.
GLint levelWidth(const CTexture& texture, GLint level)
{
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, texture.getId());
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    glBindTexture(GL_TEXTURE_2D, 0);
    return width;
}

// The byte count must fit level zero in the given format: glGetTexImage is not told the length of
// the vector it writes to.
std::vector<std::uint8_t> levelZeroPixels(const CTexture& texture, GLenum format, std::size_t bytes)
{
    std::vector<std::uint8_t> pixels(bytes);
    glBindTexture(GL_TEXTURE_2D, texture.getId());
    // Packs the rows tightly. With the default alignment of 4, a row of 15 bytes would take 16, so
    // three rows would shift and run past a 45-byte vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return pixels;
}

// A dataBytes of 0 passes an empty vector, which asks for storage without contents.
struct CreateCase
{
    const char* name;
    int width;
    int height;
    GLenum internalFormat;
    std::size_t dataBytes;
    bool expected;
};

TEST_F(CTextureTest, CreateChecksSizeFormatAndDataLength)
{
    // The length must match exactly: 4x4 RGB8 needs 4 * 4 * 3 = 48 bytes, so 47 and 49 are both
    // refused. Depth data counts 4 bytes per texel although the format has 24 bits, so 2x2 needs
    // 16, not 12; RGBA16F counts 8 bytes per texel, RGB16F 6 and R32F 4.
    const CreateCase cases[] = {
        {"zero width", 0, 4, GL_RGB8, 0, false},
        {"zero height", 4, 0, GL_RGB8, 0, false},
        {"negative width", -4, 4, GL_RGB8, 0, false},
        {"4x4 RGB8, 47 bytes", 4, 4, GL_RGB8, 47, false},
        {"4x4 RGB8, 48 bytes", 4, 4, GL_RGB8, 48, true},
        {"4x4 RGB8, 49 bytes", 4, 4, GL_RGB8, 49, false},
        {"4x4 RGB8, no data", 4, 4, GL_RGB8, 0, true},
        {"2x2 R8, 4 bytes", 2, 2, GL_R8, 4, true},
        {"2x2 RG8, 8 bytes", 2, 2, GL_RG8, 8, true},
        {"2x2 RGBA8, 16 bytes", 2, 2, GL_RGBA8, 16, true},
        {"render target RGBA16F", 8, 8, GL_RGBA16F, 0, true},
        {"depth target", 8, 8, GL_DEPTH_COMPONENT24, 0, true},
        {"2x2 depth, 16 bytes", 2, 2, GL_DEPTH_COMPONENT24, 16, true},
        {"2x2 depth, 12 bytes", 2, 2, GL_DEPTH_COMPONENT24, 12, false},
        {"2x2 RGBA16F, 32 bytes", 2, 2, GL_RGBA16F, 32, true},
        {"2x2 RGB16F, 24 bytes", 2, 2, GL_RGB16F, 24, true},
        {"2x2 R32F, 16 bytes", 2, 2, GL_R32F, 16, true},
        {"format not in the table", 2, 2, GL_RGBA32F, 0, false},
    };
    for (const CreateCase& c : cases)
    {
        CTexture texture;
        const std::vector<std::uint8_t> data(c.dataBytes, 7);
        EXPECT_EQ(texture.create(data, c.width, c.height, c.internalFormat, false), c.expected) << c.name;
        EXPECT_EQ(texture.isValid(), c.expected) << c.name;
        // A refused create on a fresh texture must not leave a name behind either.
        EXPECT_EQ(texture.getId() != 0, c.expected) << c.name << ": GL name";
        if (c.expected)
        {
            EXPECT_TRUE(glIsTexture(texture.getId())) << c.name;
            EXPECT_EQ(texture.getWidth(), c.width) << c.name;
            EXPECT_EQ(levelWidth(texture, 0), c.width) << c.name;
        }
    }
    // Checked once for the whole table, so the refused cases must be turned down without leaving a
    // GL error.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

struct FilterCase
{
    const char* name;
    int width;
    int height;
    bool mipmaps;
    GLint minFilter;
    GLint magFilter;
    GLint levelOneWidth; // 0: no mipmaps were generated
};

TEST_F(CTextureTest, FiltersAndMipmapsFollowSizeAndRequest)
{
    const FilterCase cases[] = {
        {"1x1 with mipmaps requested", 1, 1, true, GL_NEAREST, GL_NEAREST, 0},
        {"1x8 with mipmaps requested", 1, 8, true, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, 0},
        {"4x4 with mipmaps", 4, 4, true, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, 2},
        {"4x4 without mipmaps", 4, 4, false, GL_LINEAR, GL_LINEAR, 0},
    };
    for (const FilterCase& c : cases)
    {
        CTexture texture;
        // With no data the texel contents are undefined, which does not matter here: only
        // parameters and level sizes are read. For 4x4 with mipmaps, level one is half as wide, 2.
        ASSERT_TRUE(texture.create({}, c.width, c.height, GL_RGBA8, c.mipmaps)) << c.name;
        EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MIN_FILTER), c.minFilter) << c.name;
        EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MAG_FILTER), c.magFilter) << c.name;
        EXPECT_EQ(textureParameter(texture, GL_TEXTURE_WRAP_S), GL_MIRRORED_REPEAT) << c.name;
        EXPECT_EQ(textureParameter(texture, GL_TEXTURE_WRAP_R), GL_MIRRORED_REPEAT) << c.name;
        EXPECT_EQ(textureParameter(texture, GL_TEXTURE_WRAP_T), GL_REPEAT) << c.name;
        EXPECT_EQ(levelWidth(texture, 1), c.levelOneWidth) << c.name;
    }
}

TEST_F(CTextureTest, ImageChannelsPickTheFormatAndTwoAreRefused)
{
    const CTexture grey({1, 2, 3, 4}, 2, 2, 1, false);
    const CTexture rgb(std::vector<std::uint8_t>(12, 9), 2, 2, 3, false);
    const CTexture rgba(std::vector<std::uint8_t>(16, 9), 2, 2, 4, false);
    // 8 bytes is the right length for 2x2 with two channels, so the refusal comes from the channel
    // count and not from the data length.
    const CTexture twoChannels(std::vector<std::uint8_t>(8, 9), 2, 2, 2, false);
    EXPECT_EQ(grey.getInternalFormat(), static_cast<GLenum>(GL_R8));
    EXPECT_EQ(rgb.getInternalFormat(), static_cast<GLenum>(GL_RGB8));
    EXPECT_EQ(rgba.getInternalFormat(), static_cast<GLenum>(GL_RGBA8));
    EXPECT_TRUE(grey.isValid() && rgb.isValid() && rgba.isValid());
    EXPECT_FALSE(twoChannels.isValid());
    EXPECT_EQ(twoChannels.getId(), 0u);
}

// An RGB row of 5 pixels is 15 bytes, not a multiple of the default unpack alignment.
TEST_F(CTextureTest, RgbRowsOfAnyLengthArriveIntactWithRowZeroFirst)
{
    // 5 wide, 3 high, 3 channels: 45 bytes. The values run from 0 to 44 * 5 = 220 and fit a byte
    // without wrapping, so no two are equal, and a shifted row or swapped channel shows up.
    std::vector<std::uint8_t> data(5 * 3 * 3);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 5);
    const CTexture texture(data, 5, 3, 3, false);
    ASSERT_TRUE(texture.isValid());
    EXPECT_EQ(levelZeroPixels(texture, GL_RGB, data.size()), data);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4) << "the unpack alignment must be restored";
}

TEST_F(CTextureTest, FailedCreateKeepsThePreviousTexture)
{
    CTexture texture;
    ASSERT_TRUE(texture.create(std::vector<std::uint8_t>(16, 200), 2, 2, GL_RGBA8, false));
    const GLuint id = texture.getId();

    // The first call brings 5 bytes where 4x4 R8 needs 16, the second has no width. Neither may
    // leave its size or format in the object, because a later resize works from those members.
    EXPECT_FALSE(texture.create(std::vector<std::uint8_t>(5), 4, 4, GL_R8, true));
    EXPECT_FALSE(texture.create({}, 0, 4, GL_RGB8, false));
    EXPECT_TRUE(texture.isValid());
    EXPECT_EQ(texture.getId(), id);
    EXPECT_EQ(texture.getWidth(), 2);
    EXPECT_EQ(texture.getInternalFormat(), static_cast<GLenum>(GL_RGBA8));
    EXPECT_EQ(texture.getFormat(), static_cast<GLenum>(GL_RGBA));
    EXPECT_EQ(levelZeroPixels(texture, GL_RGBA, 16), std::vector<std::uint8_t>(16, 200));

    // A later resize still re-specifies with the texture's own format.
    texture.resize(3, 3);
    GLint format = 0;
    // Reads whatever is bound to the 2D target, so it relies on resize leaving its texture bound.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(format, GL_RGBA8);
}

TEST_F(CTextureTest, RecreateReplacesAndDeletesTheOldName)
{
    CTexture texture;
    ASSERT_TRUE(texture.createEmpty(4, 4, GL_RGBA8));
    const GLuint first = texture.getId();
    ASSERT_TRUE(texture.createEmpty(8, 2, GL_R8));
    // The names are sure to differ only because the old texture still exists while the new one is
    // made; it is deleted afterwards.
    EXPECT_NE(texture.getId(), first);
    EXPECT_FALSE(glIsTexture(first));
    EXPECT_EQ(texture.getWidth(), 8);
    EXPECT_EQ(texture.getHeight(), 2);
}

TEST_F(CTextureTest, ResizeRespecifiesOnlyWhenTheSizeChanges)
{
    CTexture texture;
    ASSERT_TRUE(texture.createEmpty(4, 4, GL_RGBA8));
    texture.resize(4, 4);
    // Starts at -1 so that a query that writes nothing cannot pass for the expected 0.
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0) << "same size must not touch GL";

    texture.resize(16, 8);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // Has to come before levelWidth, which unbinds the texture.
    EXPECT_EQ(bound, static_cast<GLint>(texture.getId()));
    EXPECT_EQ(levelWidth(texture, 0), 16);
    EXPECT_EQ(texture.getHeight(), 8);
    EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
}

TEST_F(CTextureTest, BindSelectsTheUnit)
{
    CTexture texture;
    ASSERT_TRUE(texture.createEmpty(2, 2, GL_RGBA8));
    texture.bind(3);
    GLint unit = 0, bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    // The 2D binding belongs to the active unit, so this answers for unit 3, which bind has just
    // selected.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(unit, GL_TEXTURE3);
    EXPECT_EQ(bound, static_cast<GLint>(texture.getId()));

    texture.setParameter(GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
}

TEST_F(CTextureTest, DestructionDeletesOwnedAndAdoptedNames)
{
    GLuint created = 0;
    GLuint adopted = 0;
    glGenTextures(1, &adopted);
    // glGenTextures only reserves a name; the first bind makes it a texture object. Without it
    // glIsTexture would be false from the start, and the check after the block would prove
    // nothing.
    glBindTexture(GL_TEXTURE_CUBE_MAP, adopted);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    {
        CTexture texture;
        ASSERT_TRUE(texture.createEmpty(2, 2, GL_RGBA8));
        created = texture.getId();
        // This constructor takes over an existing name and will delete it. The width is simply the
        // number passed in, as no storage was specified for this cube.
        const CTexture cube(ETextureTarget::CubeMap, adopted, 16, 16, GL_R32F, false);
        EXPECT_TRUE(cube.isValid());
        EXPECT_EQ(cube.getId(), adopted);
        EXPECT_EQ(cube.getWidth(), 16);

        CTexture moved = std::move(texture);
        EXPECT_FALSE(texture.isValid());
        EXPECT_EQ(moved.getId(), created);
        // The move hands the name over without deleting it; only the new owner's destructor, at
        // the end of the block, does that.
        EXPECT_TRUE(glIsTexture(created));
    }
    EXPECT_FALSE(glIsTexture(created));
    EXPECT_FALSE(glIsTexture(adopted));
}
// Data of depth and float formats is taken in their own component type, not as bytes.
TEST_F(CTextureTest, DepthAndFloatDataArriveAsTheirValues)
{
    // Far outside the 0 to 1 range that normalised bytes can express, so it comes back unchanged
    // only if the four bytes were taken as one float.
    const float largest = std::numeric_limits<float>::max();
    std::vector<std::uint8_t> floatBytes(sizeof(float));
    std::memcpy(floatBytes.data(), &largest, sizeof(float));
    CTexture distance;
    ASSERT_TRUE(distance.create(floatBytes, 1, 1, GL_R32F, false));
    float stored = 0.0f;
    glBindTexture(GL_TEXTURE_2D, distance.getId());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_FLOAT, &stored);
    EXPECT_EQ(stored, largest);

    CTexture depth;
    // The four bytes form one unsigned 32-bit value with all bits set, the largest there is, which
    // normalises to exactly 1.0 in either byte order.
    ASSERT_TRUE(depth.create({0xff, 0xff, 0xff, 0xff}, 1, 1, GL_DEPTH_COMPONENT24, false));
    glBindTexture(GL_TEXTURE_2D, depth.getId());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &stored);
    EXPECT_EQ(stored, 1.0f);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The cube is bound as a whole, but GL answers level queries for one face at a time, so the face
// target is passed separately.
GLint cubeFaceWidth(GLuint cube, GLenum face)
{
    GLint width = 0;
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
    glGetTexLevelParameteriv(face, 0, GL_TEXTURE_WIDTH, &width);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return width;
}

// A cube map, made here or adopted, binds to the cube-map target, takes its parameters
// there and resizes every face, all without a GL error.
TEST_F(CTextureTest, CubeMapBindsAndResizesAsACube)
{
    GLuint adoptedName = 0;
    glGenTextures(1, &adoptedName);
    glBindTexture(GL_TEXTURE_CUBE_MAP, adoptedName);
    // The six face targets have consecutive values from positive X to negative Z, so counting up
    // visits them all.
    for (GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X; face <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z; ++face)
        glTexImage2D(face, 0, GL_R32F, 8, 8, 0, GL_RED, GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    CTexture adopted(ETextureTarget::CubeMap, adoptedName, 8, 8, GL_R32F, false);
    CTexture created;
    ASSERT_TRUE(created.createCube(8, GL_R32F));
    // Settles the errors of the set-up first, so that one found in the loop comes from the calls
    // made there.
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    for (CTexture* cube : {&adopted, &created})
    {
        const std::string which = cube == &adopted ? "adopted" : "created";
        EXPECT_EQ(cube->getTarget(), ETextureTarget::CubeMap) << which;
        glActiveTexture(GL_TEXTURE2);
        // Clears the 2D slot of the unit that bind is about to use; otherwise a leftover there
        // could be mistaken for a bind to the wrong target.
        glBindTexture(GL_TEXTURE_2D, 0);
        cube->bind(2);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
        EXPECT_EQ(bound, static_cast<GLint>(cube->getId())) << which;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(bound, 0) << which << ": nothing bound as 2D";
        // The filter is read back only after the resize, so it must also survive the new storage.
        cube->setSampling(GL_NEAREST, GL_CLAMP_TO_EDGE);

        cube->resize(32, 32);
        EXPECT_EQ(cube->getWidth(), 32) << which;
        for (GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X; face <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z; ++face)
            EXPECT_EQ(cubeFaceWidth(cube->getId(), face), 32)
                << which << ", face " << face - GL_TEXTURE_CUBE_MAP_POSITIVE_X;
        GLint filter = 0;
        glBindTexture(GL_TEXTURE_CUBE_MAP, cube->getId());
        glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, &filter);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        EXPECT_EQ(filter, GL_NEAREST) << which;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << which;
    }
    // bind(2) left unit 2 active; the default unit is put back.
    glActiveTexture(GL_TEXTURE0);
}

// The layers of a cube's view are its faces in face order, share their texels (a face
// written later shows in its layer) and bind as a 2D array; the storage keeps its size.
TEST_F(CTextureTest, FaceLayersShowTheCubesFacesInOrder)
{
    const float start = 0.5f;
    // Holds 2 * 2 floats, the texels of a single face, and 0.5 equals none of the face numbers
    // written later.
    std::vector<std::uint8_t> face(2 * 2 * sizeof(float));
    for (std::size_t i = 0; i < 4; ++i)
        std::memcpy(face.data() + i * sizeof(float), &start, sizeof(float));
    CTexture cube;
    ASSERT_TRUE(cube.createCubeStorage(2, GL_R32F, face));
    CTexture layers;
    EXPECT_FALSE(layers.createFaceLayers(CTexture())) << "no cube to view";
    ASSERT_TRUE(layers.createFaceLayers(cube));
    EXPECT_EQ(layers.getTarget(), ETextureTarget::Texture2DArray);

    glBindTexture(GL_TEXTURE_CUBE_MAP, cube.getId());
    for (int i = 0; i < 6; ++i)
    {
        const float value[4] = {float(i), float(i), float(i), float(i)};
        // Written after the view was made: each face is filled with its own number, so a layer
        // that held a copy would still read 0.5.
        glTexSubImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, 0, 0, 2, 2, GL_RED, GL_FLOAT, value);
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    // Room for 4 texels in each of 6 layers; the -1 would expose any that the read does not fill.
    std::vector<float> texels(2 * 2 * 6, -1.0f);
    layers.bind(1);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D_ARRAY, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(layers.getId()));
    // Reads all layers in one go, one after the other. Texel 13, for example, lies in layer 13 / 4
    // = 3 and must be 3.0.
    glGetTexImage(GL_TEXTURE_2D_ARRAY, 0, GL_RED, GL_FLOAT, texels.data());
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    glActiveTexture(GL_TEXTURE0);
    for (std::size_t i = 0; i < texels.size(); ++i)
        EXPECT_EQ(texels[i], float(i / 4)) << "texel " << i % 4 << " of layer " << i / 4;

    // A texture view requires immutable storage, which GL does not let anyone specify again, so
    // resize must leave both the texture and the stored width alone and raise no error.
    cube.resize(4, 4);
    EXPECT_EQ(cube.getWidth(), 2);
    EXPECT_EQ(cubeFaceWidth(cube.getId(), GL_TEXTURE_CUBE_MAP_POSITIVE_X), 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
} // namespace

} // namespace halvorn
