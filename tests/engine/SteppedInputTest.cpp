/*
 * Drives CSteppedInput with hand-made window events and checks what its listeners and key queries
 * report. Events sent through CLiveInput and CWindowEvents are collected first; they reach CHeard
 * and the key state when the fixture's step takes them out and plays them. Mouse positions become
 * one running position per step, from which the jumps caused by a resize or a new capture are left
 * out. A replay feeds playStep directly and needs no window at all.
 */
#include "halvorn/engine/CSteppedInput.h"
#include "halvorn/window/IGlfwWindowListener.h"
#include "halvorn/window/IWindowEvents.h"
#include "halvorn/window/Keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace halvorn
{

namespace
{
// The window's input as the stepped input hears it: events sent by hand.
class CLiveInput : public IInputProvider
{
public:
    void addInputListener(IInputListener* listener) override { m_listeners.push_back(listener); }
    void removeInputListener(IInputListener* listener) override
    {
        m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
    }
    // Both queries answer false, so a key that a test sees as pressed must come from the played
    // events and not from a question passed on to the window.
    bool isKeyPressed(int) override { return false; }
    bool wasKeyPressed(int) override { return false; }

    void key(EKeyEventType type, int key)
    {
        for (IInputListener* listener : m_listeners)
            listener->onKeyEvent(type, key);
    }
    void mouse(int x, int y)
    {
        for (IInputListener* listener : m_listeners)
            listener->onMouseMoveEvent(x, y);
    }
    std::size_t listenerCount() const { return m_listeners.size(); }

private:
    std::vector<IInputListener*> m_listeners;
};

// Stands in for the window. Changing the capture sends nothing to the listeners, so the stepped
// input has to ask for it, which it can do at each beforePoll.
class CWindowEvents : public IWindowEvents
{
public:
    bool isMouseCaptured() const override { return captured; }
    void addListener(IGlfwWindowListener* listener) override { m_listeners.push_back(listener); }
    void removeListener(IGlfwWindowListener* listener) override
    {
        m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
    }
    void resize(int width, int height)
    {
        for (IGlfwWindowListener* listener : m_listeners)
            listener->onFramebufferResize(width, height);
    }

    bool captured = true;

private:
    std::vector<IGlfwWindowListener*> m_listeners;
};

// What the states' side hears, as text.
class CHeard : public IInputListener
{
public:
    void onKeyEvent(EKeyEventType type, int key) override
    {
        // Gives "+87" for a press of key 87, "-87" for its release and "*87" for a repeat, so a
        // whole sequence can be compared as a list of short strings.
        events.push_back((type == EKeyEventType::Pressed    ? "+"
                          : type == EKeyEventType::Released ? "-"
                                                            : "*") +
                         std::to_string(key));
    }
    void onMouseMoveEvent(int x, int y) override
    {
        events.push_back("m" + std::to_string(x) + "," + std::to_string(y));
    }
    void onMouseButtonEvent(EMouseButtonEventType, int) override {}

    std::vector<std::string> events;
};

class SteppedInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_input.listenTo(m_live, m_window);
        // The recorder listens to the stepped input and not to m_live, so it hears events when
        // they are played and not when they arrive.
        m_input.addInputListener(&m_heard);
    }

    // One frame of the engine's loop: the events of its poll, then a step.
    std::vector<RunEvent> step()
    {
        // Taking the events also empties the collection, so a step without new input plays an
        // empty list. The list is returned because that is what a recording would hold.
        std::vector<RunEvent> events = m_input.takeCollected();
        m_input.playStep(events);
        return events;
    }
    // An event poll with nothing in it.
    void poll() { m_input.beforePoll(); }

    // The live input and the window are declared before m_input and so outlive it: its destructor
    // still takes it off the live input's list.
    CLiveInput m_live;
    CWindowEvents m_window;
    CSteppedInput m_input;
    CHeard m_heard;
};
} // namespace

TEST_F(SteppedInputTest, KeysCountFromTheStepTheyArePlayedIn)
{
    m_live.key(EKeyEventType::Pressed, Key::W);
    // Collected, not yet played: the states see nothing between steps.
    EXPECT_FALSE(m_input.isKeyPressed(Key::W));
    EXPECT_TRUE(m_heard.events.empty());
    step();
    EXPECT_TRUE(m_input.isKeyPressed(Key::W));
    EXPECT_TRUE(m_input.wasKeyPressed(Key::W));
    step();
    EXPECT_TRUE(m_input.isKeyPressed(Key::W)) << "held on";
    EXPECT_FALSE(m_input.wasKeyPressed(Key::W)) << "a press counts once";
    // The repeat reaches the listeners but is no new press. The release takes effect in this same
    // step because the key was already down before it.
    m_live.key(EKeyEventType::Repeated, Key::W);
    m_live.key(EKeyEventType::Released, Key::W);
    step();
    EXPECT_FALSE(m_input.isKeyPressed(Key::W));
    EXPECT_EQ(m_heard.events, (std::vector<std::string>{"+87", "*87", "-87"}));
}

// Press and release arrive in one step, yet the key has to read as pressed for that step or a
// quick tap would be lost. The next step lets it go without any further event.
TEST_F(SteppedInputTest, ATapBetweenTwoStepsCountsForOneStep)
{
    m_live.key(EKeyEventType::Pressed, Key::Space);
    m_live.key(EKeyEventType::Released, Key::Space);
    step();
    EXPECT_TRUE(m_input.isKeyPressed(Key::Space));
    EXPECT_TRUE(m_input.wasKeyPressed(Key::Space));
    step();
    EXPECT_FALSE(m_input.isKeyPressed(Key::Space));
}

// GLFW reports -1 for a key it does not know, and 400 lies beyond its last key code. Such events
// are dropped on arrival, so neither a recording nor the key state sees them, and asking for these
// codes is answered with false.
TEST_F(SteppedInputTest, KeysWithoutACodeAreLeftOut)
{
    m_live.key(EKeyEventType::Pressed, -1);
    m_live.key(EKeyEventType::Pressed, 400);
    EXPECT_TRUE(step().empty());
    EXPECT_FALSE(m_input.isKeyPressed(-1));
    EXPECT_FALSE(m_input.isKeyPressed(400));
}

TEST_F(SteppedInputTest, TheMouseIsOnePositionAStepWithoutTheCursorsJumps)
{
    // The first position is only the reference.
    m_live.mouse(400, 300);
    EXPECT_TRUE(step().empty());
    m_live.mouse(410, 290);
    m_live.mouse(430, 295);
    // Two moves become one event: 400,300 to 410,290 to 430,295 adds up to 30,-5.
    ASSERT_EQ(step(), (std::vector<RunEvent>{{ERunEvent::MouseMoved, 30, -5}}));
    // No position when the mouse did not move.
    m_live.mouse(430, 295);
    EXPECT_TRUE(step().empty());

    // A resize puts the cursor at the window's new centre: the rest of that poll and the
    // next two only move the reference.
    m_window.resize(640, 400);
    m_live.mouse(320, 200);
    poll();
    m_live.mouse(321, 200);
    poll();
    m_live.mouse(322, 200);
    EXPECT_TRUE(step().empty());
    poll();
    m_live.mouse(332, 204);
    // The reference followed the held-back moves to 322,200, so this one counts 10,4. The event
    // carries the running position, 30,-5 plus 10,4, and not the difference alone.
    EXPECT_EQ(step(), (std::vector<RunEvent>{{ERunEvent::MouseMoved, 40, -1}}));

    // Freeing and capturing the mouse again with no event between still holds the jump back.
    m_window.captured = false;
    // The poll between the two changes is what lets the stepped input notice the release.
    poll();
    m_window.captured = true;
    poll();
    m_live.mouse(-5000, 77);
    poll();
    m_live.mouse(-4990, 77);
    poll();
    m_live.mouse(-4990, 97);
    // Moves from the poll that found the mouse captured again and from the two after it are held
    // back, including the 20 pixels down. Just the following 10 to the right count, taking 40 to
    // 50.
    EXPECT_TRUE(step().empty());
    poll();
    m_live.mouse(-4980, 97);
    EXPECT_EQ(step(), (std::vector<RunEvent>{{ERunEvent::MouseMoved, 50, -1}}));
    EXPECT_EQ(m_heard.events, (std::vector<std::string>{"m30,-5", "m40,-1", "m50,-1"}));
}

TEST_F(SteppedInputTest, ReplayedEventsAreHeardAsRecordedOnes)
{
    // Not connected to a window: playStep alone drives the key state and the listeners, and a
    // recorded mouse position is passed on as it is.
    CSteppedInput replay;
    CHeard heard;
    replay.addInputListener(&heard);
    replay.playStep({{ERunEvent::KeyPressed, Key::A, 0}, {ERunEvent::MouseMoved, -3, 9}});
    EXPECT_TRUE(replay.isKeyPressed(Key::A));
    replay.playStep({});
    EXPECT_TRUE(replay.isKeyPressed(Key::A));
    EXPECT_FALSE(replay.wasKeyPressed(Key::A));
    replay.playStep({{ERunEvent::KeyReleased, Key::A, 0}});
    EXPECT_FALSE(replay.isKeyPressed(Key::A));
    EXPECT_EQ(heard.events, (std::vector<std::string>{"+65", "m-3,9", "-65"}));
}

TEST_F(SteppedInputTest, StopsListeningWhenDestroyed)
{
    {
        // The inner scope ends the second input's life before the last check; the listener that
        // remains is the fixture's own.
        CSteppedInput other;
        other.listenTo(m_live, m_window);
        EXPECT_EQ(m_live.listenerCount(), 2u);
    }
    EXPECT_EQ(m_live.listenerCount(), 1u);
}

} // namespace halvorn
