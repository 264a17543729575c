/*
 * Checks a framebuffer wrapper against GL's own record: the draw buffers and attachments GL
 * reports, the completeness status, the texels and pixels that arrive, and which names still exist
 * afterwards. Two helpers do the querying, and both leave framebuffer 0 bound, so a test that goes
 * on to draw or to check completeness binds its framebuffer again first. The textures and render
 * buffers are held by shared pointers, which lets the tests keep hold of an attachment, watch it,
 * or let it go while the framebuffer still has it.
 */
#include "halvorn/graphics/gl/CFrameBuffer.h"

#include "halvorn/graphics/gl/CRenderBuffer.h"
#include "halvorn/graphics/gl/CTexture.h"
#include "support/GlTestContext.h"

#include <epoxy/gl.h>

#include <memory>
#include <vector>

namespace halvorn
{

namespace
{
class CFrameBufferTest : public GlTest
{
};

std::shared_ptr<CTexture> colourTexture(int width, int height)
{
    auto texture = std::make_shared<CTexture>();
    texture->createEmpty(width, height, GL_RGBA8);
    return texture;
}

// GL keeps the draw buffer list per framebuffer, so the object has to be bound for the query to
// show its own list. The GL_DRAW_BUFFER0 names are consecutive, and entry i is where fragment
// output i goes.
std::vector<GLint> drawBuffersOf(const CFrameBuffer& frameBuffer, int count)
{
    frameBuffer.bind(GL_FRAMEBUFFER);
    std::vector<GLint> buffers(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        glGetIntegerv(GL_DRAW_BUFFER0 + i, &buffers[static_cast<std::size_t>(i)]);
    CFrameBuffer::unbind();
    return buffers;
}

// Takes the bare GL name and binds it directly, so the answer comes from GL and not from the
// wrapper's own list. It serves textures and render buffers alike, since GL reports the name of
// either.
GLint attachedName(GLuint frameBuffer, GLenum attachment)
{
    GLint name = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &name);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return name;
}

// The order decides which fragment output lands where: with attachment 2 first and 0 second,
// output 0 writes to attachment 2 and output 1 to attachment 0. The depth texture attached between
// them must take no place in the list.
TEST_F(CFrameBufferTest, ColourAttachmentsBecomeDrawBuffersInFirstAttachedOrder)
{
    CFrameBuffer frameBuffer;
    auto depth = std::make_shared<CTexture>();
    ASSERT_TRUE(depth->createEmpty(8, 8, GL_DEPTH_COMPONENT24));
    frameBuffer.attachTexture(colourTexture(8, 8), GL_COLOR_ATTACHMENT2);
    frameBuffer.attachTexture(depth, GL_DEPTH_ATTACHMENT);
    frameBuffer.attachTexture(colourTexture(8, 8), GL_COLOR_ATTACHMENT0);
    frameBuffer.attachTexture(colourTexture(8, 8), GL_COLOR_ATTACHMENT2); // replaces, keeps its place

    EXPECT_EQ(frameBuffer.getDrawBuffers(),
              (std::vector<GLenum>{GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT0}));
    EXPECT_EQ(drawBuffersOf(frameBuffer, 3),
              (std::vector<GLint>{GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT0, GL_NONE}));
    // Starts at -1 so that a query that wrote nothing could not pass for framebuffer 0.
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0) << "attach and unbind leave framebuffer 0";
    EXPECT_EQ(attachedName(frameBuffer.getId(), GL_DEPTH_ATTACHMENT), static_cast<GLint>(depth->getId()));

    frameBuffer.bind(GL_FRAMEBUFFER);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    CFrameBuffer::unbind();
}

// A new framebuffer object has GL_COLOR_ATTACHMENT0 as its first draw buffer, so reading GL_NONE
// here shows that the list was emptied on purpose when no colour was attached.
TEST_F(CFrameBufferTest, DepthOnlyFramebufferDrawsNoColourAndIsComplete)
{
    CFrameBuffer frameBuffer;
    auto depth = std::make_shared<CTexture>();
    ASSERT_TRUE(depth->createEmpty(8, 8, GL_DEPTH_COMPONENT24));
    frameBuffer.attachTexture(depth, GL_DEPTH_ATTACHMENT);
    EXPECT_TRUE(frameBuffer.getDrawBuffers().empty());
    EXPECT_EQ(drawBuffersOf(frameBuffer, 1), std::vector<GLint>{GL_NONE});
    frameBuffer.bind(GL_FRAMEBUFFER);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    CFrameBuffer::unbind();
}

// A cube map's faces are attached one at a time; what the framebuffer draws lands on
// the face attached last.
TEST_F(CFrameBufferTest, CubeFacesAreAttachedOneAtATime)
{
    auto cube = std::make_shared<CTexture>();
    ASSERT_TRUE(cube->createCube(4, GL_R32F));
    auto depth = std::make_shared<CTexture>();
    ASSERT_TRUE(depth->createEmpty(4, 4, GL_DEPTH_COMPONENT24));
    CFrameBuffer frameBuffer;
    frameBuffer.attachTexture(depth, GL_DEPTH_ATTACHMENT);
    // Each round clears the attached face to its own value, 1 for face 0 up to 6 for face 5. A
    // face that was missed, or overwritten by a later round, would then hold the wrong number. The
    // R32F format keeps values above 1, which an 8-bit one would clamp.
    for (int face = 0; face < 6; ++face)
    {
        frameBuffer.attachCubeFace(cube, face, GL_COLOR_ATTACHMENT0);
        frameBuffer.bind(GL_FRAMEBUFFER);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE))
            << face;
        glViewport(0, 0, 4, 4);
        glClearColor(static_cast<float>(face + 1), 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        CFrameBuffer::unbind();
    }
    EXPECT_EQ(frameBuffer.getDrawBuffers(), std::vector<GLenum>{GL_COLOR_ATTACHMENT0});
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube->getId());
    for (int face = 0; face < 6; ++face)
    {
        // A 4 x 4 face has 16 texels, and index 5 is the second texel of the second row. The
        // buffer starts at zero, which no face was cleared to.
        std::vector<float> texels(16, 0.0f);
        glGetTexImage(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, GL_RED, GL_FLOAT,
                      texels.data());
        EXPECT_EQ(texels[5], static_cast<float>(face + 1)) << "face " << face;
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Draw buffers belong to the framebuffer bound for drawing, which is still the window's here.
// Setting colour attachments as draw buffers on this bind would therefore address the window and
// raise a GL error, which is why the error flag is checked first.
TEST_F(CFrameBufferTest, BindingForReadingKeepsTheDrawFramebufferIntact)
{
    CFrameBuffer frameBuffer;
    frameBuffer.attachTexture(colourTexture(4, 4), GL_COLOR_ATTACHMENT0);
    frameBuffer.bind(GL_READ_FRAMEBUFFER);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint drawBuffer = 0;
    glGetIntegerv(GL_DRAW_BUFFER0, &drawBuffer);
    EXPECT_EQ(drawBuffer, GL_BACK) << "the window's draw buffer";
    CFrameBuffer::unbind(GL_READ_FRAMEBUFFER);
}

// The texture keeps its GL name across a resize, while the render buffer comes back under a new
// one. The framebuffer must attach that new name, or it would go on pointing at the old storage.
// Width and height differ so that a swap of the two would show.
TEST_F(CFrameBufferTest, ResizeReattachesRenderBuffersAndRendersAtTheNewSize)
{
    CFrameBuffer frameBuffer;
    auto colour = colourTexture(16, 16);
    auto depth = std::make_shared<CRenderBuffer>();
    depth->create(16, 16, GL_DEPTH_COMPONENT24);
    frameBuffer.attachTexture(colour, GL_COLOR_ATTACHMENT0);
    frameBuffer.attachRenderBuffer(depth, GL_DEPTH_ATTACHMENT);
    const GLuint oldDepth = depth->getId();
    const GLuint colourName = colour->getId();

    frameBuffer.resize(32, 24);
    EXPECT_EQ(colour->getId(), colourName);
    EXPECT_EQ(colour->getWidth(), 32);
    EXPECT_NE(depth->getId(), oldDepth);
    EXPECT_EQ(attachedName(frameBuffer.getId(), GL_DEPTH_ATTACHMENT), static_cast<GLint>(depth->getId()));
    EXPECT_EQ(attachedName(frameBuffer.getId(), GL_COLOR_ATTACHMENT0), static_cast<GLint>(colourName));

    frameBuffer.bind(GL_FRAMEBUFFER);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, 32, 24);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Pixel (31, 23) is the last one of the 32 x 24 image and lies outside the old 16 x 16, so
    // green there proves that the storage has grown.
    const std::vector<std::uint8_t> corner = readPixelsRgba(31, 23, 1, 1);
    EXPECT_EQ(corner, (std::vector<std::uint8_t>{0, 255, 0, 255}));
    CFrameBuffer::unbind();
}

TEST_F(CFrameBufferTest, KeepsAttachmentsAliveAndDeletesItsNameOnly)
{
    GLuint frameBufferName = 0;
    GLuint textureName = 0;
    std::weak_ptr<CTexture> watched;
    {
        CFrameBuffer frameBuffer;
        EXPECT_EQ(frameBuffer.getId(), 0u) << "no name before the first attachment";
        auto texture = colourTexture(4, 4);
        textureName = texture->getId();
        watched = texture;
        frameBuffer.attachTexture(texture, GL_COLOR_ATTACHMENT0);
        frameBufferName = frameBuffer.getId();
        ASSERT_NE(frameBufferName, 0u);
        frameBuffer.attachTexture(nullptr, GL_COLOR_ATTACHMENT1);
        // Drops the test's own reference, leaving the framebuffer as the one owner. The null
        // texture attached just before must not have disturbed the first attachment.
        texture.reset();
        EXPECT_FALSE(watched.expired());
        EXPECT_TRUE(glIsFramebuffer(frameBufferName));
    }
    // The texture goes with its last owner, and its name with it. The names were copied out of the
    // block because both objects are gone by now.
    EXPECT_TRUE(watched.expired());
    EXPECT_FALSE(glIsFramebuffer(frameBufferName));
    EXPECT_FALSE(glIsTexture(textureName));
}
} // namespace

} // namespace halvorn
