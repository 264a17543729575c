/*
 * Checks overlay drawing first as plain vertex numbers, without GL, and then as pixels read back
 * from a real context. In both, a canvas is begun with a size and filled with shapes. The GL tests
 * hand it, with the state object, to the renderer's draw and compare what lands on a window
 * cleared to blue.
 */
#include "halvorn/graphics/COverlayRenderer.h"

#include "halvorn/graphics/COverlayCanvas.h"
#include "halvorn/graphics/gl/CGlState.h"
#include "halvorn/resource/CResourceManager.h"
#include "support/CHostileGlState.h"
#include "support/GlTestContext.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace halvorn
{

namespace
{
// ---- shapes, no GL needed ---------------------------------------------------------

TEST(COverlayCanvasTest, ShapesAreTrianglesOfColouredVertices)
{
    COverlayCanvas canvas;
    canvas.begin(320, 200);
    EXPECT_TRUE(canvas.isEmpty());
    canvas.addRectangle({10, 20}, {30, 40}, {1, 0, 0, 1}, {0, 0, 1, 0.5f});
    ASSERT_EQ(canvas.getVertexCount(), 6u);
    // Six floats per vertex, x and y before RGBA, so vertex 0 is floats 0 to 5 and vertex 2 floats
    // 12 to 17.
    const std::vector<float>& v = canvas.getVertices();
    // The first vertex is the lower left corner in the lower edge's colour...
    EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + 6), (std::vector<float>{10, 20, 1, 0, 0, 1}));
    // ... the third the upper right one in the upper edge's colour.
    EXPECT_EQ(std::vector<float>(v.begin() + 12, v.begin() + 18),
              (std::vector<float>{30, 40, 0, 0, 1, 0.5f}));

    canvas.addLine({0, 0}, {0, 0}, 3.0f, {1, 1, 1, 1});
    EXPECT_EQ(canvas.getVertexCount(), 6u) << "a zero-length line adds nothing";
    canvas.addFrame({0, 0}, {10, 10}, 1.0f, {1, 1, 1, 1});
    // The rectangle's 6 vertices are still there, as shapes add up until the next begin(): 6 + 24
    // = 30.
    EXPECT_EQ(canvas.getVertexCount(), 6u + 4u * 6u);

    canvas.begin(640, 480);
    EXPECT_TRUE(canvas.isEmpty());
    EXPECT_EQ(canvas.getWidth(), 640);
    EXPECT_EQ(canvas.getHeight(), 480);
}

// ---- drawing against the driver ---------------------------------------------------

constexpr int Width = 80;
// Window and canvas share this size, so one canvas unit is one pixel.
constexpr int Height = 48;

class COverlayRendererGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
        {
            // Returns from SetUp; gtest then leaves out the test body but still runs TearDown,
            // where resetting the null pointers does nothing.
            GTEST_SKIP() << "no X display: run the tests under Xvfb";
        }
        m_context = std::make_unique<GlTestContext>(Width, Height);
        ASSERT_TRUE(m_context->valid());
        m_state = std::make_unique<CGlState>();
        m_renderer = std::make_unique<COverlayRenderer>(&m_resources);
        ASSERT_TRUE(m_renderer->hasProgram());
        clearToBlue();
    }

    void TearDown() override
    {
        // Reverse order of creation: the context goes last, because GL objects can only be deleted
        // while it exists.
        m_renderer.reset();
        m_state.reset();
        m_context.reset();
    }

    static void clearToBlue()
    {
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    static std::array<int, 3> pixel(int x, int y)
    {
        const std::vector<std::uint8_t> p = readPixelsRgba(x, y, 1, 1);
        return {p[0], p[1], p[2]};
    }

    static void expectPixel(int x, int y, const std::array<int, 3>& expected, const char* what)
    {
        const std::array<int, 3> actual = pixel(x, y);
        for (int i = 0; i < 3; ++i)
        {
            // The tolerance takes in rounding: a half blend gives 127.5, which no byte can hold.
            EXPECT_NEAR(actual[i], expected[i], 2) << what << " at " << x << ", " << y << ", channel " << i;
        }
    }

    CResourceManager m_resources;
    std::unique_ptr<GlTestContext> m_context;
    std::unique_ptr<CGlState> m_state;
    std::unique_ptr<COverlayRenderer> m_renderer;
};

TEST_F(COverlayRendererGlTest, ShapesLandOnTheirPixelsBlendedByAlpha)
{
    COverlayCanvas canvas;
    canvas.begin(Width, Height);
    canvas.addRectangle({8, 8}, {24, 24}, {1, 0, 0, 1});
    canvas.addRectangle({40, 8}, {56, 24}, {0, 1, 0, 0.5f});
    // Pixel rows count from the bottom, as the canvas does.
    canvas.addTriangle({60, 40}, {76, 40}, {68, 46}, {1, 1, 0, 1});
    m_renderer->draw(*m_state, canvas);

    expectPixel(16, 16, {255, 0, 0}, "opaque rectangle");
    expectPixel(48, 16, {0, 128, 128}, "half green over blue");
    expectPixel(68, 42, {255, 255, 0}, "triangle near the top");
    expectPixel(4, 4, {0, 0, 255}, "outside every shape");
    // Also catches flipped rows: upside down, the rectangle's rows 8 to 24 would land on 24 to 40
    // and cover this pixel.
    expectPixel(16, 30, {0, 0, 255}, "above the rectangle");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The worst state a pass can leave, lines and culling among it; the triangle is wound
// clockwise, the rectangle counter-clockwise.
TEST_F(COverlayRendererGlTest, DrawsTheSameAfterTheWorstStateAPassCanLeave)
{
    COverlayCanvas canvas;
    canvas.begin(Width, Height);
    canvas.addTriangle({10, 10}, {10, 40}, {40, 10}, {1, 1, 1, 1});
    canvas.addRectangle({50, 8}, {70, 30}, {0, 1, 0, 0.5f});
    m_renderer->draw(*m_state, canvas);
    const std::vector<std::uint8_t> expected = readPixelsRgba(0, 0, Width, Height);
    // Without this, two equally blank images would pass the comparison below.
    expectPixel(18, 18, {255, 255, 255}, "inside the clockwise triangle");

    const CHostileGlState hostile;
    // Has to come before the hostile state, since glClear obeys the scissor, the colour mask and
    // the bound framebuffer.
    clearToBlue();
    hostile.leaveIn(*m_state);
    m_renderer->draw(*m_state, canvas);
    // Pixels are read from the bound framebuffer, so the window's is bound first.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_TRUE(readPixelsRgba(0, 0, Width, Height) == expected);
    // Starts at -1 so that a query that writes nothing can't pass for 0.
    GLint vertexArray = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    EXPECT_EQ(vertexArray, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
} // namespace

} // namespace halvorn
