/*
 * Tests CGlfwWindow against a real X display: the context it creates, multisampling, mouse
 * capture, a failed init and resize notifications. Most tests open a window, then ask GLFW or GL
 * directly whether what the class reports is true. The fixture skips without a display, holds an X
 * connection open across the tests and ends GLFW after each one, which is what destroys the
 * windows.
 */
#include "halvorn/window/CGlfwWindow.h"
#include "support/XSession.h"
#include "halvorn/window/IGlfwWindowListener.h"

#include <GLFW/glfw3.h>
#include <chrono>
#include <cstdlib>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <thread>
#include <utility>
#include <vector>

namespace halvorn
{

namespace
{
// Keeps each notification as its own entry, so a listener told twice shows up as two sizes.
struct ResizeRecorder : IGlfwWindowListener
{
    void onFramebufferResize(int width, int height) override { sizes.emplace_back(width, height); }
    std::vector<std::pair<int, int>> sizes;
};
} // namespace

class CGlfwWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
        {
            GTEST_SKIP() << "no X display: run the tests under Xvfb";
        }
        ASSERT_TRUE(holdXConnection());
    }
    // CGlfwWindow leaves the GLFW window to glfwTerminate, as the engine does after its loop.
    void TearDown() override { glfwTerminate(); }
};

TEST_F(CGlfwWindowTest, OpensA43CoreContextAsSpecified)
{
    CGlfwWindow window;
    ASSERT_TRUE(window.init(320, 200, "halvorn window test"));
    GLFWwindow* handle = window.getGlfwWindow();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(glfwGetCurrentContext(), handle);
    EXPECT_EQ(window.getWidth(), 320);
    EXPECT_EQ(window.getHeight(), 200);
    // Folds the version into one number, 4.3 into 43 and 4.6 into 46. A driver may give a newer
    // context than asked for, so the check is for at least 43.
    const int version = glfwGetWindowAttrib(handle, GLFW_CONTEXT_VERSION_MAJOR) * 10 +
                        glfwGetWindowAttrib(handle, GLFW_CONTEXT_VERSION_MINOR);
    EXPECT_GE(version, 43);
    EXPECT_EQ(glfwGetWindowAttrib(handle, GLFW_OPENGL_PROFILE), GLFW_OPENGL_CORE_PROFILE);
    EXPECT_EQ(glfwGetWindowAttrib(handle, GLFW_OPENGL_FORWARD_COMPAT), GLFW_TRUE);
    EXPECT_EQ(glfwGetWindowAttrib(handle, GLFW_RESIZABLE), GLFW_TRUE);
    // Sticky keys would make GLFW report a key as pressed after its release, until it is asked
    // for.
    EXPECT_EQ(glfwGetInputMode(handle, GLFW_STICKY_KEYS), GLFW_FALSE);
    // GL entry points beyond 1.1 work, and the default framebuffer takes a clear.
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CGlfwWindowTest, DefaultFramebufferMultisamplingAsAsked)
{
    // The program's window is multisampled; a tool may ask for none.
    for (const int samples : {DefaultWindowSamples, 0})
    {
        CGlfwWindow window;
        ASSERT_TRUE(window.init(64, 64, "halvorn window test", true, samples));
        // No sample count is -1, so a query that writes nothing fails the check, even where 0 is
        // expected.
        GLint got = -1;
        glGetIntegerv(GL_SAMPLES, &got);
        EXPECT_EQ(got, samples);
        // Ends GLFW within the loop, so the second window is set up from a fresh start and no hint
        // or context of the first carries over. The extra call in TearDown then does nothing.
        glfwTerminate();
    }
}

TEST_F(CGlfwWindowTest, MouseCaptureTogglesBack)
{
    CGlfwWindow window;
    ASSERT_TRUE(window.init(64, 64, "halvorn capture test"));
    EXPECT_EQ(glfwGetInputMode(window.getGlfwWindow(), GLFW_CURSOR), GLFW_CURSOR_NORMAL);
    // The class's own flag and GLFW's cursor mode are compared after each toggle, as one could
    // change without the other.
    window.toggleMouseCapture();
    EXPECT_TRUE(window.isMouseCaptured());
    EXPECT_EQ(glfwGetInputMode(window.getGlfwWindow(), GLFW_CURSOR), GLFW_CURSOR_DISABLED);
    window.toggleMouseCapture();
    EXPECT_FALSE(window.isMouseCaptured());
    EXPECT_EQ(glfwGetInputMode(window.getGlfwWindow(), GLFW_CURSOR), GLFW_CURSOR_NORMAL);
}

TEST_F(CGlfwWindowTest, ImpossibleWindowFailsAndTerminatesGlfw)
{
    CGlfwWindow window;
    // GLFW refuses to create a window with a side of zero; init has to report that and leave no
    // handle behind.
    EXPECT_FALSE(window.init(0, 0, "halvorn zero size"));
    EXPECT_EQ(window.getGlfwWindow(), nullptr);
    // Terminated: GLFW refuses window calls until it is initialised again.
    EXPECT_EQ(glfwGetCurrentContext(), nullptr);
}

TEST_F(CGlfwWindowTest, RealResizeReachesSizeAndEachListenerOnce)
{
    if (!haveXTools())
    {
        GTEST_SKIP() << "needs xdotool";
    }
    CGlfwWindow window;
    ASSERT_TRUE(window.init(200, 100, "halvorn resize test"));
    ResizeRecorder first;
    ResizeRecorder second;
    ResizeRecorder removed;
    window.addListener(&first);
    window.addListener(&second);
    // Added twice but to be told once, unlike the input provider's list, where a duplicate is
    // called twice.
    window.addListener(&second);
    window.addListener(&removed);
    window.removeListener(&removed);
    // Found by its title, so no other open window may bear the same one.
    const unsigned long id = findWindowByName("halvorn resize test");
    ASSERT_NE(id, 0u);
    ASSERT_EQ(runCommand({"xdotool", "windowsize", "--sync", std::to_string(id), "300", "240"}), 0);

    const auto start = std::chrono::steady_clock::now();
    // GLFW learns of the new size only while polling; the limit keeps a lost resize from hanging
    // the test.
    while (first.sizes.empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    {
        glfwPollEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One more poll gives a surplus notification the chance to arrive, which would then show as a
    // second entry below.
    glfwPollEvents();
    EXPECT_EQ(window.getWidth(), 300);
    EXPECT_EQ(window.getHeight(), 240);
    const std::vector<std::pair<int, int>> once{{300, 240}};
    EXPECT_EQ(first.sizes, once);
    EXPECT_EQ(second.sizes, once);
    EXPECT_TRUE(removed.sizes.empty());
}

TEST_F(CGlfwWindowTest, ResizeAfterDestructionIsDropped)
{
    ResizeRecorder listener;
    GLFWwindow* handle = nullptr;
    {
        CGlfwWindow window;
        ASSERT_TRUE(window.init(64, 64, "halvorn gone test"));
        window.addListener(&listener);
        handle = window.getGlfwWindow();
    }
    // The GLFW window still exists here, only its CGlfwWindow is gone. The callback is called by
    // hand as a late resize would call it, and must find no object to pass the size to.
    CGlfwWindow::framebufferSizeCallback(handle, 10, 10);
    EXPECT_TRUE(listener.sizes.empty());
}

} // namespace halvorn
