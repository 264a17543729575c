/*
 * Opens the GLFW window with its OpenGL context and passes framebuffer size changes on to
 * listeners. init goes through size check, GLFW start, window, context and GL loading, and the
 * first step to fail leaves its reason in m_failure. The context, swap and capture methods use the
 * handle unchecked, so they need a successful init first. GLFW's plain callbacks reach this code
 * through process-wide state: a map from window to object, and the text of the last error.
 */
#include "halvorn/window/CGlfwWindow.h"

#include "halvorn/window/IGlfwWindowListener.h"
#include "halvorn/window/OpenGLLoader.h"
#include "halvorn/window/WindowLimits.h"
#include "halvorn/window/X11FailureLog.h"

#include <GLFW/glfw3.h>
#include <cstdlib>
#include <map>

namespace halvorn
{

namespace
{
// GLFW reports why a call failed only through its error callback.
std::string& lastGlfwError()
{
    static std::string text;
    return text;
}

// Each error replaces the one before. The text is copied because GLFW does not promise that the
// description outlives the callback.
void keepGlfwError(int /*code*/, const char* description)
{
    lastGlfwError() = description != nullptr ? description : "";
}

std::string glfwSays()
{
    return lastGlfwError().empty() ? "" : " (GLFW: " + lastGlfwError() + ")";
}

std::string displayVariable()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr ? "DISPLAY is \"" + std::string(display) + "\"" : "DISPLAY is not set";
}

std::map<GLFWwindow*, CGlfwWindow*>& windowMap()
{
    static std::map<GLFWwindow*, CGlfwWindow*> map;
    return map;
}

// Every hint not set here keeps GLFW's default, whatever an earlier window asked for.
void setWindowHints(int samples)
{
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_SAMPLES, samples);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
}
} // namespace

CGlfwWindow::~CGlfwWindow()
{
    // Only the map entry goes here, so a resize callback arriving later finds no object and
    // returns.
    auto& map = windowMap();
    for (auto it = map.begin(); it != map.end();)
    {
        it = it->second == this ? map.erase(it) : std::next(it);
    }
    m_listeners.clear();
}

bool CGlfwWindow::init(int width, int height, const std::string& title, bool takeFocus, int samples)
{
    m_failure.clear();
    // Otherwise a failure now could quote an error left by an earlier init.
    lastGlfwError().clear();
    // GLFW asserts on a negative size, and X fails on sides beyond its 16-bit range.
    if (width < 1 || height < 1 || width > MaxWindowSize || height > MaxWindowSize)
    {
        m_failure = "a " + std::to_string(width) + "x" + std::to_string(height) +
                    " window is not opened: each side must be 1 to " + std::to_string(MaxWindowSize);
        return false;
    }
    // GLFW allows this call before glfwInit, and it has to come first for the reason of a failed
    // glfwInit to be kept.
    glfwSetErrorCallback(&keepGlfwError);
    if (!glfwInit())
    {
        // On X11 the one thing glfwInit needs from outside is a display to connect to.
        m_failure = "no display could be opened; " + displayVariable() + glfwSays();
        return false;
    }
    setWindowHints(samples);
    // Must follow setWindowHints, whose reset to the defaults would undo it.
    glfwWindowHint(GLFW_FOCUSED, takeFocus ? GLFW_TRUE : GLFW_FALSE);
    m_handle =
        glfwCreateWindow(width, height, title.substr(0, MaxWindowTitleBytes).c_str(), nullptr, nullptr);
    if (m_handle == nullptr)
    {
        m_failure = "no " + std::to_string(width) + "x" + std::to_string(height) +
                    " window with an OpenGL 4.3 core context could be opened" + glfwSays();
    }
    else
    {
        // The drawable can differ from the requested size, for example on a scaled display, and
        // the size callback is not installed yet, so the first size is read here.
        glfwGetFramebufferSize(m_handle, &m_width, &m_height);
        // loadOpenGL queries the version of the current context, so this has to happen before it.
        glfwMakeContextCurrent(m_handle);
        // With sticky keys GLFW would report a released key as pressed until it is asked about;
        // turned off, glfwGetKey tells the key's actual state.
        glfwSetInputMode(m_handle, GLFW_STICKY_KEYS, GLFW_FALSE);
        if (loadOpenGL())
        {
            // Registered only once nothing can fail any more, so the failure path below leaves no
            // map entry for a destroyed window.
            windowMap()[m_handle] = this;
            glfwSetFramebufferSizeCallback(m_handle, &CGlfwWindow::framebufferSizeCallback);
            logX11Failures();
            return true;
        }
        m_failure = "the OpenGL context it got is older than 4.3";
    }
    // glfwTerminate destroys a window created above; the handle must not outlive it.
    glfwTerminate();
    m_handle = nullptr;
    return false;
}

int CGlfwWindow::getWidth()
{
    return m_width;
}

int CGlfwWindow::getHeight()
{
    return m_height;
}

void CGlfwWindow::makeContextCurrent()
{
    glfwMakeContextCurrent(m_handle);
}

void CGlfwWindow::swapBuffers()
{
    glfwSwapBuffers(m_handle);
}

void CGlfwWindow::toggleMouseCapture()
{
    // m_mouseCaptured still holds the old state here: true asks for the normal cursor, false for
    // the disabled one, and then the flag flips to match.
    glfwSetInputMode(m_handle, GLFW_CURSOR, m_mouseCaptured ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_DISABLED);
    m_mouseCaptured = !m_mouseCaptured;
}

void CGlfwWindow::addListener(IGlfwWindowListener* listener)
{
    // A set keeps one entry however often a listener is added, so a single removeListener is
    // enough.
    m_listeners.insert(listener);
}

void CGlfwWindow::removeListener(IGlfwWindowListener* listener)
{
    m_listeners.erase(listener);
}

void CGlfwWindow::framebufferSizeCallback(GLFWwindow* window, int width, int height)
{
    const auto found = windowMap().find(window);
    if (found == windowMap().end())
    {
        return;
    }
    CGlfwWindow* self = found->second;
    // Stored before the listeners are told, so one that calls getWidth or getHeight gets the new
    // size.
    self->m_width = width;
    self->m_height = height;
    // A listener may remove itself while being told; walk a copy.
    const std::set<IGlfwWindowListener*> listeners = self->m_listeners;
    // The set is ordered by pointer, so listeners cannot count on being told in the order they
    // were added.
    for (IGlfwWindowListener* listener : listeners)
    {
        listener->onFramebufferResize(width, height);
    }
}

} // namespace halvorn
