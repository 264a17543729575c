/*
 * Opens a hidden GLFW window with its context current, wraps it in a fixture that rebuilds it for
 * each test, and reads pixels back. A failed window shows as a null m_window, which GlTest::SetUp
 * turns into a test failure.
 */
#include "support/GlTestContext.h"

#include <GLFW/glfw3.h>
#include <cstdlib>
#include <epoxy/gl.h>

namespace halvorn
{

GlTestContext::GlTestContext(int width, int height)
{
    if (!glfwInit())
    {
        return;
    }
    // Hints persist between windows, so they are reset before the ones needed here are set.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    m_window = glfwCreateWindow(width, height, "halvorn test", nullptr, nullptr);
    if (m_window != nullptr)
    {
        glfwMakeContextCurrent(m_window);
    }
}

GlTestContext::~GlTestContext()
{
    if (m_window != nullptr)
    {
        glfwMakeContextCurrent(nullptr);
        // GLFW itself stays initialised, so glfwInit returns at once for the next test's context.
        glfwDestroyWindow(m_window);
    }
}

void GlTest::SetUp()
{
    if (std::getenv("DISPLAY") == nullptr)
    {
        // The macro returns from this function only, leaving m_context null; derived fixtures have
        // to check IsSkipped before they use GL.
        GTEST_SKIP() << "no X display: run the tests under Xvfb";
    }
    m_context = std::make_unique<GlTestContext>();
    ASSERT_TRUE(m_context->valid()) << "could not create a hidden GL 4.3 core window";
}

void GlTest::TearDown()
{
    m_context.reset();
}

std::vector<std::uint8_t> readPixelsRgba(int x, int y, int width, int height)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

} // namespace halvorn
