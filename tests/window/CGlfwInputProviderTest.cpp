/*
 * Checks how CGlfwInputProvider turns GLFW callbacks into listener events and per-frame key state.
 * One fixture calls the static callbacks by hand, so the order of events is exact; the other sends
 * real input through xdotool and lets pollEvents deliver it. RecordingListener writes events down
 * as text, and most tests compare the whole list, which also shows that nothing extra arrived.
 * Calls to pollEvents mark the frames: a press counts as new until the next one.
 */
#include "halvorn/window/CGlfwInputProvider.h"
#include "support/GlTestContext.h"
#include "support/XSession.h"
#include "halvorn/window/CGlfwWindow.h"
#include "halvorn/window/IInputListener.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace halvorn
{

namespace
{
// Writes every event as text, so a test compares one list.
struct RecordingListener : IInputListener
{
    void onKeyEvent(EKeyEventType type, int key) override
    {
        // The enumerators appear as numbers, so a press of A reads "key 0 65". The expected lists
        // below depend on press, repeat and release being 0, 1 and 2.
        events.push_back("key " + std::to_string(static_cast<int>(type)) + " " + std::to_string(key));
    }
    void onMouseMoveEvent(int x, int y) override
    {
        events.push_back("move " + std::to_string(x) + " " + std::to_string(y));
    }
    void onMouseButtonEvent(EMouseButtonEventType type, int button) override
    {
        events.push_back("button " + std::to_string(static_cast<int>(type)) + " " + std::to_string(button));
    }
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;
} // namespace

class CGlfwInputProviderTest : public GlTest
{
};

TEST_F(CGlfwInputProviderTest, KeyActionsMapToEventTypes)
{
    CGlfwInputProvider input(context()->window());
    RecordingListener listener;
    input.addInputListener(&listener);
    GLFWwindow* w = context()->window();
    CGlfwInputProvider::keyCallback(w, GLFW_KEY_A, 38, GLFW_PRESS, GLFW_MOD_SHIFT);
    CGlfwInputProvider::keyCallback(w, GLFW_KEY_A, 38, GLFW_REPEAT, 0);
    CGlfwInputProvider::keyCallback(w, GLFW_KEY_A, 38, GLFW_RELEASE, 0);
    // 7 is no GLFW action, and no event may come of it.
    CGlfwInputProvider::keyCallback(w, GLFW_KEY_A, 38, 7, 0);
    // An unknown key is still passed on, with GLFW's own value for it, -1.
    CGlfwInputProvider::keyCallback(w, GLFW_KEY_UNKNOWN, 0, GLFW_PRESS, 0);
    CGlfwInputProvider::mouseButtonCallback(w, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    CGlfwInputProvider::mouseButtonCallback(w, GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE, 0);
    // Buttons know only press and release, so a repeat is dropped. Together with the action 7
    // above, that leaves six events from eight calls.
    CGlfwInputProvider::mouseButtonCallback(w, GLFW_MOUSE_BUTTON_LEFT, GLFW_REPEAT, 0);
    EXPECT_EQ(listener.events,
              (Events{"key 0 65", "key 1 65", "key 2 65", "key 0 -1", "button 0 0", "button 1 1"}));
}

TEST_F(CGlfwInputProviderTest, MousePositionsTruncateTowardZero)
{
    CGlfwInputProvider input(context()->window());
    RecordingListener listener;
    input.addInputListener(&listener);
    // Rounding down would turn -0.5 into -1 and -3.7 into -4; truncation gives 0 and -3. A value
    // of 1e12 does not fit an int, and casting it directly would be undefined behaviour, so the
    // expected result is clamped. The lower limit is -2147483647, one above the smallest int.
    const double positions[][2] = {{10.9, 20.1}, {-0.5, -3.7}, {0.0, 1e12}, {-1e12, 5.0}};
    for (const auto& p : positions)
    {
        CGlfwInputProvider::cursorPositionCallback(context()->window(), p[0], p[1]);
    }
    EXPECT_EQ(listener.events,
              (Events{"move 10 20", "move 0 -3", "move 0 2147483647", "move -2147483647 5"}));
}

TEST_F(CGlfwInputProviderTest, ListenerListAllowsDuplicatesAndRemovesAll)
{
    CGlfwInputProvider input(context()->window());
    RecordingListener a;
    RecordingListener b;
    input.addInputListener(&a);
    input.addInputListener(&b);
    // A second registration counts: one key press reaches a twice and b once.
    input.addInputListener(&a);
    CGlfwInputProvider::keyCallback(context()->window(), GLFW_KEY_SPACE, 0, GLFW_PRESS, 0);
    EXPECT_EQ(a.events.size(), 2u);
    EXPECT_EQ(b.events.size(), 1u);
    // One call takes out both entries of a. The release below then leaves a at two events, while b
    // gets its second.
    input.removeInputListener(&a);
    CGlfwInputProvider::keyCallback(context()->window(), GLFW_KEY_SPACE, 0, GLFW_RELEASE, 0);
    EXPECT_EQ(a.events.size(), 2u);
    EXPECT_EQ(b.events.size(), 2u);
}

TEST_F(CGlfwInputProviderTest, ListenerRemovedDuringDispatchIsNotCalled)
{
    CGlfwInputProvider input(context()->window());
    RecordingListener victim;
    // Takes another listener out of the list from inside its own callback, while the provider is
    // still going through that list.
    struct Remover : IInputListener
    {
        IInputProvider* input = nullptr;
        IInputListener* other = nullptr;
        void onKeyEvent(EKeyEventType, int) override { input->removeInputListener(other); }
        void onMouseMoveEvent(int, int) override {}
        void onMouseButtonEvent(EMouseButtonEventType, int) override {}
    } remover;
    remover.input = &input;
    remover.other = &victim;
    // The order matters: the remover has to be called first, so that the victim is still waiting
    // for its turn when it is removed.
    input.addInputListener(&remover);
    input.addInputListener(&victim);
    CGlfwInputProvider::keyCallback(context()->window(), GLFW_KEY_ENTER, 0, GLFW_PRESS, 0);
    EXPECT_TRUE(victim.events.empty());
}

TEST_F(CGlfwInputProviderTest, EventsOfWindowsWithoutProviderAreDropped)
{
    // Declared outside the inner block, so that it outlives the provider and could still record an
    // event that arrives too late.
    RecordingListener listener;
    {
        CGlfwInputProvider input(context()->window());
        input.addInputListener(&listener);
    }
    // The callbacks stay installed after the provider is gone; the map lookup drops the events.
    CGlfwInputProvider::keyCallback(context()->window(), GLFW_KEY_A, 0, GLFW_PRESS, 0);
    CGlfwInputProvider::cursorPositionCallback(context()->window(), 1.0, 1.0);
    // A null window belongs to no provider either, and must be dropped the same way.
    CGlfwInputProvider::mouseButtonCallback(nullptr, 0, GLFW_PRESS, 0);
    EXPECT_TRUE(listener.events.empty());

    // A provider can be made without a window; asking it for a key then answers false.
    CGlfwInputProvider noWindow(nullptr);
    EXPECT_FALSE(noWindow.isKeyPressed(GLFW_KEY_A));
}

namespace
{
// Key events delivered during each of a row of polls, and whether A counts as newly
// pressed after each poll.
struct LatchCase
{
    const char* name;
    // One inner list for each poll; an empty one is a frame in which no key event arrives.
    std::vector<std::vector<int>> actionsPerPoll;
    // Needs an entry for each list above, since the test indexes it by poll without checking the
    // size.
    std::vector<bool> newPressAfterPoll;
};

// In "held with repeats" only the first poll sees a press, so the answers are true, false, false,
// false: a repeat is no new press. In "pressed again after a release" the third poll brings a
// second press, and the answer is true again. Two taps in one poll count as one.
const LatchCase LatchCases[] = {
    {"tap within one poll", {{GLFW_PRESS, GLFW_RELEASE}, {}}, {true, false}},
    {"held with repeats",
     {{GLFW_PRESS}, {GLFW_REPEAT}, {GLFW_REPEAT}, {GLFW_RELEASE}},
     {true, false, false, false}},
    {"two taps in one poll", {{GLFW_PRESS, GLFW_RELEASE, GLFW_PRESS, GLFW_RELEASE}, {}}, {true, false}},
    {"pressed again after a release", {{GLFW_PRESS}, {GLFW_RELEASE}, {GLFW_PRESS}}, {true, false, true}},
    {"release alone", {{GLFW_RELEASE}}, {false}},
};
} // namespace

TEST_F(CGlfwInputProviderTest, PressesLatchUntilTheNextPoll)
{
    GLFWwindow* w = context()->window();
    for (const LatchCase& c : LatchCases)
    {
        // Each case gets a provider of its own, so a press latched in one case cannot show up in
        // the next.
        CGlfwInputProvider input(w);
        for (std::size_t poll = 0; poll < c.actionsPerPoll.size(); ++poll)
        {
            // The poll has to come before the callbacks, because it ends the previous frame's
            // presses. The other way round it would wipe out the press about to be checked.
            input.pollEvents();
            for (const int action : c.actionsPerPoll[poll])
            {
                CGlfwInputProvider::keyCallback(w, GLFW_KEY_A, 38, action, 0);
            }
            const bool expected = c.newPressAfterPoll[poll];
            EXPECT_EQ(input.wasKeyPressed(GLFW_KEY_A), expected) << c.name << ", poll " << poll;
            // A press latched this poll also counts as held for this frame.
            if (expected)
            {
                EXPECT_TRUE(input.isKeyPressed(GLFW_KEY_A)) << c.name << ", poll " << poll;
            }
            // The latch is kept per key: events of A must not make B look pressed.
            EXPECT_FALSE(input.wasKeyPressed(GLFW_KEY_B)) << c.name;
        }
    }
}

// What a tool over the frame (the inspector) takes is heard by nobody else and reads as up;
// its own key passes, and what it gives back is heard again.
TEST_F(CGlfwInputProviderTest, TakenKeysAndMouseReachNoListenerButTheKeptKeyDoes)
{
    GLFWwindow* w = context()->window();
    CGlfwInputProvider input(w);
    RecordingListener listener;
    input.addInputListener(&listener);
    input.pollEvents();
    // The second argument names the one key that still gets through while the keyboard is taken.
    input.setKeyboardTaken(true, GLFW_KEY_F1);
    input.setMouseTaken(true);
    CGlfwInputProvider::keyCallback(w, GLFW_KEY_W, 25, GLFW_PRESS, 0);
    CGlfwInputProvider::keyCallback(w, GLFW_KEY_F1, 67, GLFW_PRESS, 0);
    CGlfwInputProvider::cursorPositionCallback(w, 5.0, 6.0);
    CGlfwInputProvider::mouseButtonCallback(w, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    // Of the four events only F1 (290) is heard; W, the move and the button are held back.
    EXPECT_EQ(listener.events, (Events{"key 0 290"}));
    EXPECT_FALSE(input.wasKeyPressed(GLFW_KEY_W));
    EXPECT_FALSE(input.isKeyPressed(GLFW_KEY_W));
    EXPECT_TRUE(input.wasKeyPressed(GLFW_KEY_F1));

    // No poll lies between giving back and the next press, so the change has to take effect at
    // once.
    input.setKeyboardTaken(false);
    input.setMouseTaken(false);
    listener.events.clear();
    CGlfwInputProvider::keyCallback(w, GLFW_KEY_W, 25, GLFW_PRESS, 0);
    CGlfwInputProvider::cursorPositionCallback(w, 7.0, 8.0);
    EXPECT_EQ(listener.events, (Events{"key 0 87", "move 7 8"}));
    EXPECT_TRUE(input.wasKeyPressed(GLFW_KEY_W));
}

// Real key presses and mouse moves from the X server, through GLFW's own callbacks.
class CGlfwInputProviderXTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!haveXTools())
        {
            GTEST_SKIP() << "needs an X display with xdotool and import";
        }
        ASSERT_TRUE(m_window.init(160, 120, m_title));
        m_id = glfwGetX11Window(m_window.getGlfwWindow());
        // An X window id is never 0; GLFW returns 0 when it cannot name the window.
        ASSERT_NE(m_id, 0u);
        m_input = std::make_unique<CGlfwInputProvider>(m_window.getGlfwWindow());
        m_input->addInputListener(&m_listener);
        // The window takes focus only once the server has mapped it.
        ASSERT_TRUE(pollUntil([&] { return focusWindow(m_id); }));
        // Events that arrived while waiting for the focus are dropped, so that each test starts
        // with an empty list.
        m_listener.events.clear();
    }
    void TearDown() override
    {
        // The provider goes first, while its window still exists, as glfwTerminate destroys all
        // windows. This also runs after a skipped SetUp: the pointer is empty then, and
        // glfwTerminate does nothing if GLFW was not initialised.
        m_input.reset();
        glfwTerminate();
    }

    // Polls events as the engine does, once a "frame", until `done` holds or five
    // seconds have passed.
    bool pollUntil(const std::function<bool()>& done)
    {
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        {
            m_input->pollEvents();
            // Checked right after a poll, with no further poll before returning, so the key state
            // a test reads next belongs to the very frame that fulfilled the condition.
            if (done())
            {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    const std::string m_title = "halvorn input test";
    CGlfwWindow m_window;
    unsigned long m_id = 0;
    // Reset by hand in TearDown, because the members are destroyed only after glfwTerminate has
    // run.
    std::unique_ptr<CGlfwInputProvider> m_input;
    RecordingListener m_listener;
};

TEST_F(CGlfwInputProviderXTest, HeldKeyIsPressedEveryFrameButNewOnlyInTheFirst)
{
    ASSERT_TRUE(keyDown(m_id, "a"));
    ASSERT_TRUE(pollUntil([&] { return !m_listener.events.empty(); }));
    // The first event is compared, not the whole list, as auto-repeat may already have added
    // others.
    EXPECT_EQ(m_listener.events.front(), "key 0 65");
    EXPECT_TRUE(m_input->isKeyPressed(GLFW_KEY_A));
    EXPECT_TRUE(m_input->wasKeyPressed(GLFW_KEY_A));
    EXPECT_FALSE(m_input->isKeyPressed(GLFW_KEY_B));

    // Held across later frames (the server's auto-repeat may send repeats meanwhile).
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    // A single poll delivers whatever piled up during the sleep. These are at most repeats, so A
    // stays held but is no longer new.
    m_input->pollEvents();
    EXPECT_TRUE(m_input->isKeyPressed(GLFW_KEY_A));
    EXPECT_FALSE(m_input->wasKeyPressed(GLFW_KEY_A));

    ASSERT_TRUE(keyUp(m_id, "a"));
    // The list still holds the press from above, so back() has an element to return. Repeats may
    // come before the release, hence the wait for the last entry.
    ASSERT_TRUE(pollUntil([&] { return m_listener.events.back() == "key 2 65"; }));
    EXPECT_FALSE(m_input->isKeyPressed(GLFW_KEY_A));
    EXPECT_FALSE(m_input->wasKeyPressed(GLFW_KEY_A));

    m_listener.events.clear();
    ASSERT_TRUE(moveMouse(m_id, 37, 21));
    // The list was just cleared, so emptiness has to be tested before back(). Other positions may
    // be reported on the way; the last one counts.
    ASSERT_TRUE(
        pollUntil([&] { return !m_listener.events.empty() && m_listener.events.back() == "move 37 21"; }));
}

TEST_F(CGlfwInputProviderXTest, TapBetweenTwoFramesCountsAsPressedForOneFrame)
{
    // Let both X events of a quick tap arrive before the one poll that delivers them.
    ASSERT_TRUE(runCommand({"xdotool", "keydown", "Escape", "sleep", "0.015", "keyup", "Escape"}) == 0);
    // No poll happens during this wait, so press and release both queue up and reach the provider
    // in the same frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    m_input->pollEvents();
    ASSERT_EQ(m_listener.events, (Events{"key 0 256", "key 2 256"}));
    // The key is already up again, yet a press seen in this frame counts as held for the whole of
    // it. Otherwise code that asks once per frame would miss quick taps.
    EXPECT_TRUE(m_input->isKeyPressed(GLFW_KEY_ESCAPE));
    EXPECT_TRUE(m_input->wasKeyPressed(GLFW_KEY_ESCAPE));
    // With no new events, the next poll ends the latch, and both questions answer false.
    m_input->pollEvents();
    EXPECT_FALSE(m_input->isKeyPressed(GLFW_KEY_ESCAPE));
    EXPECT_FALSE(m_input->wasKeyPressed(GLFW_KEY_ESCAPE));
}

} // namespace halvorn
