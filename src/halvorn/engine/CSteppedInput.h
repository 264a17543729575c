#pragma once

#include "halvorn/engine/RunFile.h"
#include "halvorn/window/IGlfwWindowListener.h"
#include "halvorn/window/IInputListener.h"
#include "halvorn/window/IInputProvider.h"

#include <bitset>
#include <cstdint>
#include <vector>

namespace halvorn
{

class IWindowEvents;

// The keyboard and mouse the game states see in a recorded or replayed run: one fixed
// step's worth of input at a time, so that what a state reads depends on the steps
// alone, not on frames, the window or the wall clock.
//
// Recording, it listens to the window's own input provider and collects what arrives
// between steps; each step takes the collection as its events (takeCollected) and plays
// them. Replaying, a step plays the recorded events. Playing a step tells the listeners
// of each event, in order, and sets the keys held and pressed that isKeyPressed and
// wasKeyPressed answer from until the next step. The mouse is one position per step at
// most: the cursor's position with its jumps (a resize, a change of the capture) taken
// out here, before anything is recorded.
class CSteppedInput : public IInputProvider, public IInputListener, public IGlfwWindowListener
{
public:
    CSteppedInput() = default;
    // Stops listening; the sources must still exist.
    ~CSteppedInput() override;
    CSteppedInput(const CSteppedInput&) = delete;
    CSteppedInput& operator=(const CSteppedInput&) = delete;

    // Collects the live provider's events, and the window's resizes and capture state.
    void listenTo(IInputProvider& live, IWindowEvents& window);
    // Called before each event poll. The polls after a jump of the cursor (capturing or
    // freeing the mouse, a resize) only move its reference: the jump arrives over more
    // than one.
    void beforePoll();
    // The events collected since the last step, for the next step (the mouse last).
    std::vector<RunEvent> takeCollected();
    // Starts a step with these events.
    void playStep(const std::vector<RunEvent>& events);

    void addInputListener(IInputListener* listener) override;
    void removeInputListener(IInputListener* listener) override;
    // Held since an earlier step, or pressed in this one.
    bool isKeyPressed(int key) override;
    // Pressed in this step.
    bool wasKeyPressed(int key) override;

    // The live provider's events.
    void onKeyEvent(EKeyEventType type, int key) override;
    void onMouseMoveEvent(int x, int y) override;
    void onMouseButtonEvent(EMouseButtonEventType type, int button) override;
    void onFramebufferResize(int width, int height) override;

    // Frames after a jump of the cursor in which its positions only move the reference.
    static constexpr int SettlePolls = 3;

private:
    static constexpr int KeyCodes = 349;
    template <typename Call> void dispatch(Call call);
    void settle();

    std::vector<IInputListener*> m_listeners;
    std::vector<IInputListener*> m_dispatching;
    std::bitset<KeyCodes> m_held;
    std::bitset<KeyCodes> m_pressed;

    IInputProvider* m_live = nullptr;
    IWindowEvents* m_window = nullptr;
    std::vector<RunEvent> m_collected;
    bool m_mouseMoved = false;
    bool m_hasReference = false;
    int m_referenceX = 0;
    int m_referenceY = 0;
    int m_settlePolls = 0;
    bool m_wasCaptured = false;
    // The filtered position, and the one the last step played.
    std::int64_t m_mouseX = 0;
    std::int64_t m_mouseY = 0;
    std::int64_t m_playedX = 0;
    std::int64_t m_playedY = 0;
};

} // namespace halvorn
