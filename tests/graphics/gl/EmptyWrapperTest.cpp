#include "halvorn/graphics/gl/CBuffer.h"
#include "halvorn/graphics/gl/CFrameBuffer.h"
#include "halvorn/graphics/gl/CRenderBuffer.h"
#include "halvorn/graphics/gl/CTexture.h"
#include "halvorn/graphics/gl/CVertexArray.h"

#include <gtest/gtest.h>

#include <utility>

namespace halvorn
{

// Without any GL context: a GL call here would abort the test (libepoxy finds no entry
// point). Empty wrappers are made, moved and destroyed by members of objects built before
// a context exists, so none of this may reach GL.
TEST(EmptyWrapperTest, MakingMovingAndDestroyingEmptyWrappersNeedsNoContext)
{
    CFrameBuffer frameBuffer;
    CVertexArray vertexArray;
    CVertexBuffer vertices(GL_STREAM_DRAW);
    CIndexBuffer indices({}, GL_STATIC_DRAW);
    CTexture texture;
    CRenderBuffer renderBuffer;
    EXPECT_EQ(frameBuffer.getId(), 0u);
    EXPECT_EQ(vertexArray.getId(), 0u);
    EXPECT_EQ(vertices.getId(), 0u);
    EXPECT_FALSE(indices.isValid());
    EXPECT_FALSE(texture.isValid());

    CFrameBuffer movedFrameBuffer = std::move(frameBuffer);
    CVertexArray movedVertexArray = std::move(vertexArray);
    CVertexBuffer movedVertices = std::move(vertices);
    CTexture movedTexture = std::move(texture);
    CRenderBuffer movedRenderBuffer = std::move(renderBuffer);
    movedFrameBuffer = CFrameBuffer();
    movedVertexArray = CVertexArray();
    movedVertices = CVertexBuffer(GL_STATIC_DRAW);
    movedTexture = CTexture();
    movedRenderBuffer = CRenderBuffer();
}

} // namespace halvorn
