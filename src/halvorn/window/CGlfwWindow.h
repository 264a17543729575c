#pragma once

#include "halvorn/window/IWindow.h"
#include "halvorn/window/IWindowEvents.h"

#include <set>
#include <string>

struct GLFWwindow;

namespace halvorn
{

class IGlfwWindowListener;

// The program's window: 4x multisampling of the default framebuffer.
constexpr int DefaultWindowSamples = 4;

// The program's one window with its OpenGL 4.3 core context. The GLFW window itself
// is destroyed by glfwTerminate, which the engine calls after its loop.
class CGlfwWindow : public IWindow, public IWindowEvents
{
public:
    CGlfwWindow() = default;
    ~CGlfwWindow() override;
    CGlfwWindow(const CGlfwWindow&) = delete;
    CGlfwWindow& operator=(const CGlfwWindow&) = delete;

    // Initialises GLFW, opens the window, makes its context current and loads GL;
    // on failure GLFW is terminated again and getFailure() says why. A side outside 1 to
    // MaxWindowSize fails at once; a title is cut to MaxWindowTitleBytes. Without takeFocus
    // the new window leaves the keyboard focus where it is (a capture beside tests that
    // type into their window). `samples` is the default framebuffer's multisampling (0:
    // none), for tools that compare with programs drawing without it.
    bool init(int width, int height, const std::string& title, bool takeFocus = true,
              int samples = DefaultWindowSamples);
    // Why the last init failed, for the user: no display (naming DISPLAY), or no window
    // with a 4.3 core context, each with GLFW's own words. Empty after a success.
    const std::string& getFailure() const { return m_failure; }

    int getWidth() override;
    int getHeight() override;
    void makeContextCurrent() override;

    GLFWwindow* getGlfwWindow() const { return m_handle; }
    void swapBuffers();
    // Captures the free mouse, or frees the captured one.
    void toggleMouseCapture();
    bool isMouseCaptured() const override { return m_mouseCaptured; }

    void addListener(IGlfwWindowListener* listener) override;
    void removeListener(IGlfwWindowListener* listener) override;

    // The GLFW framebuffer-size callback; public so that tests can deliver a resize.
    static void framebufferSizeCallback(GLFWwindow* window, int width, int height);

private:
    GLFWwindow* m_handle = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_mouseCaptured = false;
    std::set<IGlfwWindowListener*> m_listeners;
    std::string m_failure;
};

} // namespace halvorn
