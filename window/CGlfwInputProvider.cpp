/*
 * Turns GLFW's key, cursor and mouse button callbacks for a window into calls on the registered
 * listeners. GLFW hands a callback only the window pointer, so a map shared by all providers leads
 * from it back to the object, which the constructor enters and the destructor takes out. Each
 * callback then translates the GLFW values and passes the event to every listener through one
 * common dispatch.
 */
#include "window/CGlfwInputProvider.h"

#include "window/IInputListener.h"

#include <GLFW/glfw3.h>
#include <algorithm>
#include <map>

namespace
{
std::map<GLFWwindow*, CGlfwInputProvider*>& providerMap()
{
    static std::map<GLFWwindow*, CGlfwInputProvider*> map;
    return map;
}

CGlfwInputProvider* findProvider(GLFWwindow* window)
{
    // Uses find rather than operator[], so an event for an unregistered window adds no null entry.
    const auto found = providerMap().find(window);
    return found == providerMap().end() ? nullptr : found->second;
}

// Truncates toward zero; captured-mouse positions are unbounded, so clamp to int.
int toPixel(double value)
{
    constexpr double limit = 2147483647.0;
    // Written as a negated comparison so that NaN, which fails every comparison, lands here too
    // and becomes 0; values at or below the limit become -2147483647. Casting either straight to
    // int would be undefined. In range, -3.7 becomes -3.
    if (!(value > -limit))
    {
        return value != value ? 0 : -2147483647;
    }
    return value < limit ? static_cast<int>(value) : 2147483647;
}

// Leaves `type` unset when it returns false, so callers must not read it then.
bool toKeyEvent(int action, EKeyEventType& type)
{
    switch (action)
    {
    case GLFW_PRESS:
        type = EKeyEventType::Pressed;
        return true;
    case GLFW_REPEAT:
        type = EKeyEventType::Repeated;
        return true;
    case GLFW_RELEASE:
        type = EKeyEventType::Released;
        return true;
    default:
        return false;
    }
}

bool toMouseButtonEvent(int action, EMouseButtonEventType& type)
{
    switch (action)
    {
    case GLFW_PRESS:
        type = EMouseButtonEventType::Pressed;
        return true;
    case GLFW_RELEASE:
        type = EMouseButtonEventType::Released;
        return true;
    default:
        return false;
    }
}
} // namespace

CGlfwInputProvider::CGlfwInputProvider(GLFWwindow* window) : m_window(window)
{
    if (window == nullptr)
    {
        return;
    }
    glfwSetKeyCallback(window, &CGlfwInputProvider::keyCallback);
    glfwSetCursorPosCallback(window, &CGlfwInputProvider::cursorPositionCallback);
    glfwSetMouseButtonCallback(window, &CGlfwInputProvider::mouseButtonCallback);
    // A second provider for the same window replaces the first, both here and as the receiver of
    // events.
    providerMap()[window] = this;
}

CGlfwInputProvider::~CGlfwInputProvider()
{
    auto& map = providerMap();
    for (auto it = map.begin(); it != map.end();)
    {
        // Matches on the provider, not the window, so an entry since taken over by another
        // provider stays. Once the entry is gone, the callbacks still set in GLFW find no provider
        // and drop their events.
        it = it->second == this ? map.erase(it) : std::next(it);
    }
    m_listeners.clear();
}

void CGlfwInputProvider::addInputListener(IInputListener* listener)
{
    m_listeners.push_back(listener);
}

void CGlfwInputProvider::removeInputListener(IInputListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

bool CGlfwInputProvider::isKeyPressed(int key)
{
    return m_window != nullptr && glfwGetKey(m_window, key) == GLFW_PRESS;
}

// Listeners may add or remove listeners while handling an event (a state switch on a
// key press), so a dispatch walks a snapshot and skips entries removed meanwhile.
template <typename Call> void CGlfwInputProvider::dispatch(Call call)
{
    m_dispatching.assign(m_listeners.begin(), m_listeners.end());
    for (IInputListener* listener : m_dispatching)
    {
        // Checks the live list, not the snapshot: a listener removed by an earlier one is not
        // called, and one added during this event first hears the next.
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
        {
            call(listener);
        }
    }
}

void CGlfwInputProvider::keyCallback(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/)
{
    CGlfwInputProvider* self = findProvider(window);
    EKeyEventType type;
    // The order matters: `type` is set only if toKeyEvent succeeds, and the dispatch below relies
    // on it.
    if (self == nullptr || !toKeyEvent(action, type))
    {
        return;
    }
    self->dispatch([&](IInputListener* listener) { listener->onKeyEvent(type, key); });
}

void CGlfwInputProvider::cursorPositionCallback(GLFWwindow* window, double x, double y)
{
    CGlfwInputProvider* self = findProvider(window);
    if (self == nullptr)
    {
        return;
    }
    const int ix = toPixel(x);
    const int iy = toPixel(y);
    self->dispatch([&](IInputListener* listener) { listener->onMouseMoveEvent(ix, iy); });
}

void CGlfwInputProvider::mouseButtonCallback(GLFWwindow* window, int button, int action, int /*mods*/)
{
    CGlfwInputProvider* self = findProvider(window);
    EMouseButtonEventType type;
    if (self == nullptr || !toMouseButtonEvent(action, type))
    {
        return;
    }
    self->dispatch([&](IInputListener* listener) { listener->onMouseButtonEvent(type, button); });
}
