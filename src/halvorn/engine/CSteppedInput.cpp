/*
 * Turns live window events into one batch per step and plays batches back to the states. Live
 * callbacks fill m_collected and a filtered mouse position; takeCollected drains both, and
 * playStep updates the key sets and tells the listeners. Nothing reaches the listeners straight
 * from a live callback, which is what makes a recorded run and its replay see the same input.
 * beforePoll has to run ahead of each event poll, since it detects capture changes and counts down
 * the polls in which mouse movement is ignored.
 */
#include "halvorn/engine/CSteppedInput.h"

#include "halvorn/window/IWindowEvents.h"

#include <algorithm>
#include <limits>

namespace halvorn
{

namespace
{
bool isKeyCode(int key, int codes)
{
    return key >= 0 && key < codes;
}

// The range is symmetric, so the lowest int is never produced: 2147483650 becomes 2147483647, and
// -2147483648 becomes -2147483647.
int clampToInt(std::int64_t value)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(value, -std::numeric_limits<int>::max(), std::numeric_limits<int>::max()));
}
} // namespace

CSteppedInput::~CSteppedInput()
{
    if (m_live != nullptr)
    {
        m_live->removeInputListener(this);
    }
    if (m_window != nullptr)
    {
        m_window->removeListener(this);
    }
}

void CSteppedInput::listenTo(IInputProvider& live, IWindowEvents& window)
{
    m_live = &live;
    m_window = &window;
    m_live->addInputListener(this);
    m_window->addListener(this);
    // Takes the present state as the starting point, so the first beforePoll does not mistake it
    // for a change.
    m_wasCaptured = m_window->isMouseCaptured();
}

void CSteppedInput::beforePoll()
{
    // Checked at every poll, not at the next mouse event: the mouse may be freed and
    // captured again with no event between.
    const bool captured = m_window != nullptr && m_window->isMouseCaptured();
    // A change seen here sets the count to 3, and the poll that follows is the first ignored;
    // later calls bring it to 2, 1 and 0, so the fourth poll counts movement again. A further
    // change restarts the count.
    if (captured != m_wasCaptured)
    {
        m_wasCaptured = captured;
        settle();
    }
    else if (m_settlePolls > 0)
    {
        --m_settlePolls;
    }
}

std::vector<RunEvent> CSteppedInput::takeCollected()
{
    std::vector<RunEvent> events;
    events.swap(m_collected);
    // Compares with the last played position, not the last event: a mouse that went 5 right and 5
    // back within a step adds no event. The comparison uses the 64-bit values, before clamping.
    if (m_mouseMoved && (m_mouseX != m_playedX || m_mouseY != m_playedY))
    {
        events.push_back({ERunEvent::MouseMoved, clampToInt(m_mouseX), clampToInt(m_mouseY)});
        m_playedX = m_mouseX;
        m_playedY = m_mouseY;
    }
    m_mouseMoved = false;
    return events;
}

void CSteppedInput::playStep(const std::vector<RunEvent>& events)
{
    // Only the pressed set is per step; m_held carries over, so a key stays down across steps
    // until its release is played.
    m_pressed.reset();
    for (const RunEvent& event : events)
    {
        switch (event.type)
        {
        case ERunEvent::KeyPressed:
        case ERunEvent::KeyRepeated:
        case ERunEvent::KeyReleased:
        {
            // Events may come from a run file, and bitset's set and reset throw on an index out of
            // range, so such a key is dropped and no listener hears of it.
            if (!isKeyCode(event.a, KeyCodes))
            {
                break;
            }
            const auto index = static_cast<std::size_t>(event.a);
            EKeyEventType type = EKeyEventType::Repeated;
            if (event.type == ERunEvent::KeyPressed)
            {
                type = EKeyEventType::Pressed;
                m_pressed.set(index);
                m_held.set(index);
            }
            else if (event.type == ERunEvent::KeyReleased)
            {
                type = EKeyEventType::Released;
                // Leaves m_pressed alone: a key tapped within one step still reads as pressed for
                // that step, through isKeyPressed too, and is up in the next. The sets change
                // before the dispatch, so a listener that asks sees the new state.
                m_held.reset(index);
            }
            dispatch([&](IInputListener* listener) { listener->onKeyEvent(type, event.a); });
            break;
        }
        case ERunEvent::MouseMoved:
            dispatch([&](IInputListener* listener) { listener->onMouseMoveEvent(event.a, event.b); });
            break;
        case ERunEvent::ButtonPressed:
        case ERunEvent::ButtonReleased:
        {
            const EMouseButtonEventType type = event.type == ERunEvent::ButtonPressed
                                                   ? EMouseButtonEventType::Pressed
                                                   : EMouseButtonEventType::Released;
            dispatch([&](IInputListener* listener) { listener->onMouseButtonEvent(type, event.a); });
            break;
        }
        }
    }
}

void CSteppedInput::addInputListener(IInputListener* listener)
{
    m_listeners.push_back(listener);
}

void CSteppedInput::removeInputListener(IInputListener* listener)
{
    // Drops every entry for the listener, so one added twice is gone after a single call; an
    // unknown one is ignored.
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

bool CSteppedInput::isKeyPressed(int key)
{
    return isKeyCode(key, KeyCodes) &&
           (m_held.test(static_cast<std::size_t>(key)) || m_pressed.test(static_cast<std::size_t>(key)));
}

bool CSteppedInput::wasKeyPressed(int key)
{
    return isKeyCode(key, KeyCodes) && m_pressed.test(static_cast<std::size_t>(key));
}

void CSteppedInput::onKeyEvent(EKeyEventType type, int key)
{
    // A key GLFW has no code for cannot be asked about; it is left out of the run.
    if (key < 32 || !isKeyCode(key, KeyCodes))
    {
        return;
    }
    const ERunEvent event = type == EKeyEventType::Pressed    ? ERunEvent::KeyPressed
                            : type == EKeyEventType::Released ? ERunEvent::KeyReleased
                                                              : ERunEvent::KeyRepeated;
    m_collected.push_back({event, key, 0});
}

void CSteppedInput::onMouseMoveEvent(int x, int y)
{
    if (m_hasReference && m_settlePolls == 0)
    {
        // Adds up differences instead of taking positions: with the reference at 400, a move to
        // 410 adds 10 and 410 becomes the reference. Widened first so that the subtraction cannot
        // overflow an int.
        m_mouseX += static_cast<std::int64_t>(x) - m_referenceX;
        m_mouseY += static_cast<std::int64_t>(y) - m_referenceY;
        m_mouseMoved = true;
    }
    m_referenceX = x;
    m_referenceY = y;
    m_hasReference = true;
}

void CSteppedInput::onMouseButtonEvent(EMouseButtonEventType type, int button)
{
    if (button < 0 || button > 7)
    {
        return;
    }
    m_collected.push_back(
        {type == EMouseButtonEventType::Pressed ? ERunEvent::ButtonPressed : ERunEvent::ButtonReleased,
         button, 0});
}

void CSteppedInput::onFramebufferResize(int /*width*/, int /*height*/)
{
    // A resize moves a captured cursor into the window and then to its new centre.
    settle();
}

void CSteppedInput::settle()
{
    // Even when the settling polls bring no mouse event, the first one after them only sets a new
    // reference, so the jump is not counted.
    m_hasReference = false;
    m_settlePolls = SettlePolls;
}

// Listeners may add or remove listeners while handling an event (a state switch on a
// key press), so a dispatch walks a snapshot and skips entries removed meanwhile.
template <typename Call> void CSteppedInput::dispatch(Call call)
{
    // The snapshot is a shared member, so a listener must not start another playStep from its
    // handler: that would refill the vector being walked. A listener added during the walk first
    // hears the next event.
    m_dispatching.assign(m_listeners.begin(), m_listeners.end());
    for (IInputListener* listener : m_dispatching)
    {
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
        {
            call(listener);
        }
    }
}

} // namespace halvorn
