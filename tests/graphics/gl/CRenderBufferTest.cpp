/*
 * Checks that a render buffer takes a new GL name only when its size really changes, and that its
 * destructor gives the name back. The width helper asks GL about whatever is bound to
 * GL_RENDERBUFFER, so the checks also depend on create and resize leaving their buffer bound.
 */
#include "halvorn/graphics/gl/CRenderBuffer.h"

#include "support/GlTestContext.h"

#include <epoxy/gl.h>

namespace halvorn
{

namespace
{
class CRenderBufferTest : public GlTest
{
};

GLint renderBufferWidth()
{
    GLint width = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    return width;
}

TEST_F(CRenderBufferTest, ResizeMakesANewNameOnlyForANewSize)
{
    CRenderBuffer buffer;
    EXPECT_FALSE(buffer.isValid());
    ASSERT_TRUE(buffer.create(32, 16, GL_DEPTH_COMPONENT24));
    const GLuint first = buffer.getId();
    EXPECT_TRUE(glIsRenderbuffer(first));
    EXPECT_EQ(renderBufferWidth(), 32) << "create leaves the buffer bound";

    EXPECT_FALSE(buffer.resize(32, 16));
    EXPECT_EQ(buffer.getId(), first);

    EXPECT_TRUE(buffer.resize(64, 8));
    EXPECT_NE(buffer.getId(), first);
    // resize must delete the name it replaces, or each change of size would leak one; the format
    // given to create carries over.
    EXPECT_FALSE(glIsRenderbuffer(first));
    EXPECT_EQ(renderBufferWidth(), 64);
    GLint format = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
    EXPECT_EQ(format, GL_DEPTH_COMPONENT24);
    EXPECT_EQ(buffer.getHeight(), 8);
}

TEST_F(CRenderBufferTest, DestructionDeletesTheName)
{
    GLuint id = 0;
    {
        CRenderBuffer buffer;
        buffer.create(4, 4, GL_RGBA8);
        id = buffer.getId();
        ASSERT_TRUE(glIsRenderbuffer(id));
    }
    EXPECT_FALSE(glIsRenderbuffer(id));
}
} // namespace

} // namespace halvorn
