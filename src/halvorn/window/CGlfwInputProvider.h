#pragma once

#include "halvorn/window/IInputProvider.h"

#include <vector>

struct GLFWwindow;

namespace halvorn
{

// Turns one GLFW window's key, cursor and mouse-button callbacks into listener calls.
// GLFW callbacks are plain functions, so they find their provider through a
// process-wide map keyed by the window.
class CGlfwInputProvider : public IInputProvider
{
public:
    // Installs the callbacks and takes over the window's entry in the map.
    explicit CGlfwInputProvider(GLFWwindow* window);
    ~CGlfwInputProvider() override;
    CGlfwInputProvider(const CGlfwInputProvider&) = delete;
    CGlfwInputProvider& operator=(const CGlfwInputProvider&) = delete;

    void addInputListener(IInputListener* listener) override;
    void removeInputListener(IInputListener* listener) override;
    bool isKeyPressed(int key) override;
    bool wasKeyPressed(int key) override;

    // Starts a frame's input: forgets the presses the previous poll latched, then polls
    // GLFW's events (whose callbacks latch the new ones). The engine calls it once a frame.
    void pollEvents();
    // Polls GLFW's events in the middle of a long frame, so that Escape or a closed window
    // is seen before the frame ends; the presses it latches count for the next frame, as
    // if they came with its poll. Listeners hear the events at once.
    void pollEventsDuringFrame();
    // Whether a poll in the middle of this frame latched a press of the key: a tap, down
    // and up again within one poll, which isKeyPressed only tells once the next frame's
    // poll has handed it over.
    bool wasKeyPressedDuringFrame(int key) const;

    // A tool drawn over the frame (the inspector) takes the keyboard while it has the
    // keyboard focus, and the mouse while it is open. Listeners then hear nothing of
    // what is taken and isKeyPressed answers false, except for the kept keys (the tool's
    // own key, so that it can be closed, and one more: Escape, to quit).
    void setKeyboardTaken(bool taken, int keptKey = -1, int alsoKept = -1);
    void setMouseTaken(bool taken);
    bool isKeyboardTaken() const { return m_keyboardTaken; }

    // The GLFW callbacks; public so that tests can deliver events without a real device.
    static void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void cursorPositionCallback(GLFWwindow* window, double x, double y);
    static void mouseButtonCallback(GLFWwindow* window, int button, int action, int mods);

private:
    template <typename Call> void dispatch(Call call);
    bool isKeyTaken(int key) const;

    std::vector<IInputListener*> m_listeners;
    GLFWwindow* m_window = nullptr;
    bool m_keyboardTaken = false;
    bool m_mouseTaken = false;
    int m_keptKey = -1;
    int m_alsoKept = -1;
    // Reused snapshot of the listeners for one dispatch, so events do not allocate.
    std::vector<IInputListener*> m_dispatching;
    // Keys whose press began during the last poll; a key polled only once a frame would
    // miss a press and release that both fall between two frames.
    std::vector<int> m_pressedDuringPoll;
    // Presses seen by pollEventsDuringFrame, handed to the next pollEvents.
    std::vector<int> m_pressedForNextPoll;
    bool m_inFramePoll = false;
};

} // namespace halvorn
