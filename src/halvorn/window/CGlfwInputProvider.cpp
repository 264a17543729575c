/*
 * Delivers GLFW input in two ways: callbacks push events to the registered listeners, and key
 * presses are latched so that code polling once a frame can ask for them later. GLFW runs the
 * static callbacks inside glfwPollEvents; each looks up its provider by window, drops what is
 * taken and dispatches the rest. A key press goes into one of two lists, depending on which poll
 * method is running, and pollEvents turns the second list into the first. Listeners are plain
 * pointers that are not owned, so each must be removed before it is destroyed.
 */
#include "halvorn/window/CGlfwInputProvider.h"

#include "halvorn/window/IInputListener.h"
#include "halvorn/window/Keys.h"

#include <GLFW/glfw3.h>
#include <algorithm>
#include <map>

namespace halvorn
{

namespace
{
// The named key codes are GLFW's.
static_assert(Key::Space == GLFW_KEY_SPACE);
static_assert(Key::Digit1 == GLFW_KEY_1);
static_assert(Key::Digit2 == GLFW_KEY_2);
static_assert(Key::Digit3 == GLFW_KEY_3);
static_assert(Key::A == GLFW_KEY_A);
static_assert(Key::B == GLFW_KEY_B);
static_assert(Key::D == GLFW_KEY_D);
static_assert(Key::E == GLFW_KEY_E);
static_assert(Key::F == GLFW_KEY_F);
static_assert(Key::H == GLFW_KEY_H);
static_assert(Key::I == GLFW_KEY_I);
static_assert(Key::K == GLFW_KEY_K);
static_assert(Key::L == GLFW_KEY_L);
static_assert(Key::O == GLFW_KEY_O);
static_assert(Key::P == GLFW_KEY_P);
static_assert(Key::Q == GLFW_KEY_Q);
static_assert(Key::R == GLFW_KEY_R);
static_assert(Key::S == GLFW_KEY_S);
static_assert(Key::T == GLFW_KEY_T);
static_assert(Key::U == GLFW_KEY_U);
static_assert(Key::W == GLFW_KEY_W);
static_assert(Key::Escape == GLFW_KEY_ESCAPE);
static_assert(Key::Enter == GLFW_KEY_ENTER);
static_assert(Key::Tab == GLFW_KEY_TAB);
static_assert(Key::Right == GLFW_KEY_RIGHT);
static_assert(Key::Left == GLFW_KEY_LEFT);
static_assert(Key::Down == GLFW_KEY_DOWN);
static_assert(Key::Up == GLFW_KEY_UP);
static_assert(Key::Home == GLFW_KEY_HOME);
static_assert(Key::F1 == GLFW_KEY_F1);
static_assert(Key::F2 == GLFW_KEY_F2);
static_assert(Key::F3 == GLFW_KEY_F3);
static_assert(Key::F8 == GLFW_KEY_F8);
static_assert(Key::F9 == GLFW_KEY_F9);
static_assert(Key::F11 == GLFW_KEY_F11);
static_assert(Key::F12 == GLFW_KEY_F12);

// A function-local static is built on first use, so the map exists by the time the first provider
// registers, in whatever order static objects are set up.
std::map<GLFWwindow*, CGlfwInputProvider*>& providerMap()
{
    static std::map<GLFWwindow*, CGlfwInputProvider*> map;
    return map;
}

// Null for a window without a provider, such as one whose provider was destroyed while GLFW still
// holds the callbacks; the callbacks then ignore the event.
CGlfwInputProvider* findProvider(GLFWwindow* window)
{
    const auto found = providerMap().find(window);
    return found == providerMap().end() ? nullptr : found->second;
}

// Truncates toward zero; captured-mouse positions are unbounded, so clamp to int.
int toPixel(double value)
{
    constexpr double limit = 2147483647.0;
    // The negated comparison lets NaN in here too: NaN gives 0, minus infinity gives -2147483647.
    // The cast below sees only values between the limits, since casting a double that does not fit
    // an int is undefined. So 12.9 becomes 12, -0.5 becomes 0 and 1e12 becomes 2147483647.
    if (!(value > -limit))
    {
        return value != value ? 0 : -2147483647;
    }
    return value < limit ? static_cast<int>(value) : 2147483647;
}

// Leaves type unset when it returns false, so callers may read it only after a true.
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

// A null window is accepted: no callback is installed and nothing enters the map, so GLFW's events
// never reach this provider.
CGlfwInputProvider::CGlfwInputProvider(GLFWwindow* window) : m_window(window)
{
    m_pressedDuringPoll.reserve(16);
    m_pressedForNextPoll.reserve(16);
    if (window == nullptr)
    {
        return;
    }
    glfwSetKeyCallback(window, &CGlfwInputProvider::keyCallback);
    glfwSetCursorPosCallback(window, &CGlfwInputProvider::cursorPositionCallback);
    glfwSetMouseButtonCallback(window, &CGlfwInputProvider::mouseButtonCallback);
    providerMap()[window] = this;
}

CGlfwInputProvider::~CGlfwInputProvider()
{
    auto& map = providerMap();
    // Erases by provider rather than by window: a later provider for the same window has replaced
    // the entry, and erasing by key would cut that one off.
    for (auto it = map.begin(); it != map.end();)
    {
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

// Joins the latch with GLFW's current state. After a tap within one poll glfwGetKey already says
// released, but the latch still answers true for the frame; once a held key's latch is gone,
// glfwGetKey answers.
bool CGlfwInputProvider::isKeyPressed(int key)
{
    return !isKeyTaken(key) &&
           (wasKeyPressed(key) || (m_window != nullptr && glfwGetKey(m_window, key) == GLFW_PRESS));
}

bool CGlfwInputProvider::wasKeyPressed(int key)
{
    return !isKeyTaken(key) && std::find(m_pressedDuringPoll.begin(), m_pressedDuringPoll.end(), key) !=
                                   m_pressedDuringPoll.end();
}

void CGlfwInputProvider::pollEvents()
{
    // The swap must precede glfwPollEvents, whose callbacks append to m_pressedDuringPoll. Say
    // Escape (256) was tapped in a mid-frame poll: m_pressedForNextPoll holds 256, the swap moves
    // it to m_pressedDuringPoll, and wasKeyPressed(256) is true until the next pollEvents.
    m_pressedDuringPoll.swap(m_pressedForNextPoll);
    m_pressedForNextPoll.clear();
    glfwPollEvents();
}

void CGlfwInputProvider::pollEventsDuringFrame()
{
    // Makes keyCallback latch into m_pressedForNextPoll, so wasKeyPressed keeps its answers for
    // the rest of this frame. Left set, it would make the presses of the next pollEvents count a
    // frame late.
    m_inFramePoll = true;
    glfwPollEvents();
    m_inFramePoll = false;
}

bool CGlfwInputProvider::wasKeyPressedDuringFrame(int key) const
{
    return !isKeyTaken(key) && std::find(m_pressedForNextPoll.begin(), m_pressedForNextPoll.end(), key) !=
                                   m_pressedForNextPoll.end();
}

void CGlfwInputProvider::setKeyboardTaken(bool taken, int keptKey, int alsoKept)
{
    // Applies at once to queries as well as events; presses already latched are hidden, not
    // erased.
    m_keyboardTaken = taken;
    m_keptKey = keptKey;
    m_alsoKept = alsoKept;
}

void CGlfwInputProvider::setMouseTaken(bool taken)
{
    m_mouseTaken = taken;
}

bool CGlfwInputProvider::isKeyTaken(int key) const
{
    return m_keyboardTaken && key != m_keptKey && key != m_alsoKept;
}

// Listeners may add or remove listeners while handling an event (a state switch on a
// key press), so a dispatch walks a snapshot and skips entries removed meanwhile.
template <typename Call> void CGlfwInputProvider::dispatch(Call call)
{
    m_dispatching.assign(m_listeners.begin(), m_listeners.end());
    for (IInputListener* listener : m_dispatching)
    {
        // Only the pointer is compared, so a removed listener may already be destroyed. One added
        // during the walk is not in the snapshot and first hears the next event.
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
    if (self == nullptr || !toKeyEvent(action, type) || self->isKeyTaken(key))
    {
        return;
    }
    // Repeats are the same press going on; an unknown key has no code to ask for.
    std::vector<int>& latched = self->m_inFramePoll ? self->m_pressedForNextPoll : self->m_pressedDuringPoll;
    // A key pressed twice within one poll is latched once, though listeners hear both presses.
    if (type == EKeyEventType::Pressed && key != GLFW_KEY_UNKNOWN &&
        std::find(latched.begin(), latched.end(), key) == latched.end())
    {
        latched.push_back(key);
    }
    // Runs after the latching, so a listener that asks wasKeyPressed from onKeyEvent during
    // pollEvents already finds this press.
    self->dispatch([&](IInputListener* listener) { listener->onKeyEvent(type, key); });
}

void CGlfwInputProvider::cursorPositionCallback(GLFWwindow* window, double x, double y)
{
    CGlfwInputProvider* self = findProvider(window);
    if (self == nullptr || self->m_mouseTaken)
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
    // Mouse buttons have no latch: a click exists only as events, and while the mouse is taken
    // neither its press nor its release is passed on.
    if (self == nullptr || self->m_mouseTaken || !toMouseButtonEvent(action, type))
    {
        return;
    }
    self->dispatch([&](IInputListener* listener) { listener->onMouseButtonEvent(type, button); });
}

} // namespace halvorn
