/*
 * Drives the loading, title, win and lose screens by hand through init, onEnter, update and
 * onLeave, against fake graphics and input but with a resource manager from the real factory. A
 * screen ends by returning false from update, so the tests count updates and choose dt to pin down
 * when that happens. What a screen shows is read back from the fake graphics, which records the
 * active camera, scene and overlay.
 */
#include "GameFakes.h"

#include "halvorn/game/CLoadState.h"
#include "halvorn/game/CLoseState.h"
#include "halvorn/game/CTitleState.h"
#include "halvorn/game/CWinState.h"
#include "halvorn/resource/IResourceManager.h"
#include "halvorn/resource/ResourceManagerFactory.h"
#include "halvorn/scene/CFirstPersonCamera.h"
#include "halvorn/window/Keys.h"

#include <gtest/gtest.h>

namespace halvorn
{

// The screens get raw pointers to these members in init. They are locals of the test bodies, so
// they are destroyed before the fixture's members.
class ScreenStatesTest : public ::testing::Test
{
protected:
    void SetUp() override { m_resources = createResourceManager(); }

    // Number of updates until the state reports it has finished (limit + 1 if never).
    static int updatesUntilFinished(IGameState& state, float dt, int limit)
    {
        for (int n = 1; n <= limit; ++n)
        {
            if (!state.update(dt))
            {
                return n;
            }
        }
        // A result of limit + 1 means update returned true on all limit calls, so it can't be
        // confused with finishing on the last one.
        return limit + 1;
    }

    FakeGraphicsSystem m_graphics;
    CHeldKeysInput m_input;
    std::shared_ptr<IResourceManager> m_resources;
};

TEST_F(ScreenStatesTest, LoadingScreenLeavesInTheUpdateAfterItsTime)
{
    struct Case
    {
        float duration;
        float dt;
        int leavesOnUpdate;
    };
    // The time is expected to be checked before dt is added. Steps of 0.75 s reach 2.25 s on the
    // third update, past the 2 s duration, so the fourth leaves; a duration of 0 leaves on the
    // first.
    for (const Case& c : {Case{0.0f, 1.0f, 1}, Case{10.0f, 1.0f, 11}, Case{2.0f, 0.75f, 4}})
    {
        CLoadState state("data/world/load_1.json", c.duration);
        ASSERT_TRUE(state.init(&m_graphics, &m_input, m_resources.get()));
        state.onEnter();
        EXPECT_EQ(updatesUntilFinished(state, c.dt, 20), c.leavesOnUpdate) << c.duration;
        // Entering again restarts the timer.
        state.onEnter();
        EXPECT_EQ(updatesUntilFinished(state, c.dt, 20), c.leavesOnUpdate) << c.duration;
        EXPECT_EQ(state.getNextState(), "title");
    }
}

TEST_F(ScreenStatesTest, LoadingScreenShowsItsOwnCameraAndScene)
{
    CLoadState state("data/world/load_1.json", 10.0f);
    ASSERT_TRUE(state.init(&m_graphics, &m_input, m_resources.get()));
    EXPECT_FALSE(state.getView().getCamera()->getSettings().lensFlare);
    EXPECT_EQ(state.getView().getCamera()->getPosition(), glm::vec3(6.0f, 0.0f, -1.5f));
    state.onEnter();
    EXPECT_EQ(m_graphics.m_activeCamera, state.getView().getCamera());
    EXPECT_EQ(m_graphics.m_activeScene, state.getView().getScene());
}

TEST_F(ScreenStatesTest, EnterLeavesOnlyAfterTheGuard)
{
    // The title starts a game; the end screens go back to the title for another.
    CTitleState title("data/world/intro_1.json");
    CWinState win("data/world/win.json");
    CLoseState lose("data/world/lose.json");
    struct Case
    {
        const char* name;
        AScreenState* state;
        const char* next;
    };
    // The table only borrows the three screens declared above. They share one input and one
    // graphics fake, so each pass must release Enter before the next begins.
    for (const Case& c :
         {Case{"title", &title, "game"}, Case{"win", &win, "title"}, Case{"lose", &lose, "title"}})
    {
        ASSERT_TRUE(c.state->init(&m_graphics, &m_input, m_resources.get())) << c.name;
        EXPECT_FALSE(c.state->getView().getCamera()->getSettings().godRays) << c.name;
        c.state->onEnter();
        EXPECT_EQ(m_graphics.m_activeOverlay, c.state) << c.name;
        EXPECT_TRUE(c.state->update(1.0f)) << c.name;
        m_input.press(Key::Enter);
        EXPECT_TRUE(c.state->update(1.0f)) << c.name; // 2 s in: still waiting
        EXPECT_TRUE(c.state->update(1.0f)) << c.name; // the guard runs out here
        // Three updates of 1 s have used up the guard, so even a 0.1 s step now leaves, with Enter
        // still held from the single press.
        EXPECT_FALSE(c.state->update(0.1f)) << c.name;
        EXPECT_EQ(c.state->getNextState(), c.next) << c.name;
        c.state->onLeave();
        EXPECT_EQ(m_graphics.m_activeOverlay, nullptr) << c.name;

        // Without Enter the screen waits for ever; entering again restarts the guard.
        m_input.releaseAll();
        c.state->onEnter();
        // 51 is the limit of 50 plus one: the screen never finished.
        EXPECT_EQ(updatesUntilFinished(*c.state, 1.0f, 50), 51) << c.name;
        m_input.press(Key::Enter);
        EXPECT_FALSE(c.state->update(1.0f)) << c.name;
        m_input.releaseAll();
    }
}

TEST_F(ScreenStatesTest, EndScreensAnimateWhileTheyWait)
{
    CWinState win("data/world/win.json");
    CLoseState lose("data/world/lose.json");
    // The casts give both list elements the same pointer type, without which the list's type
    // couldn't be deduced.
    for (IGameState* state : {static_cast<IGameState*>(&win), static_cast<IGameState*>(&lose)})
    {
        ASSERT_TRUE(state->init(&m_graphics, &m_input, m_resources.get()));
        state->onEnter();
        // Taken straight after this screen's init, so that the last scene in the list is its own
        // and not that of the screen before.
        FakeScene& scene = *m_graphics.m_scenes.back();
        // A copy, since the updates change the scene's objects in place.
        const auto before = scene.m_objects;
        EXPECT_EQ(updatesUntilFinished(*state, 0.25f, 100), 101);
        int moved = 0;
        for (std::size_t i = 0; i < before.size(); ++i)
        {
            // The comparison adds 1 for an object that moved or turned; a single one is enough to
            // pass.
            moved += before[i].position != scene.m_objects[i].position ||
                     before[i].rotation != scene.m_objects[i].rotation;
        }
        EXPECT_GT(moved, 0);
    }
}

TEST_F(ScreenStatesTest, ScreenWithABrokenWorldFailsToInitialise)
{
    CLoadState load("data/world/no_such_world.json", 1.0f);
    CTitleState title("data/world/no_such_world.json");
    CWinState win("data/world/no_such_world.json");
    CLoseState lose("data/world/no_such_world.json");
    EXPECT_FALSE(load.init(&m_graphics, &m_input, m_resources.get()));
    EXPECT_FALSE(title.init(&m_graphics, &m_input, m_resources.get()));
    EXPECT_FALSE(win.init(&m_graphics, &m_input, m_resources.get()));
    EXPECT_FALSE(lose.init(&m_graphics, &m_input, m_resources.get()));
}

} // namespace halvorn
