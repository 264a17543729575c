#include "GameFakes.h"

#include "game/CCollisionSystem.h"
#include "game/CGameObject.h"
#include "game/CGamePlayState.h"
#include "resource/IResourceManager.h"
#include "resource/ResourceManagerFactory.h"
#include "scene/CFirstPersonCamera.h"
#include "window/Keys.h"

#include <gtest/gtest.h>

#include <initializer_list>

// Runs the real gameplay state on the shipped game data, with a scene that only
// keeps records and keys held by the test.
class GamePlayStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_resources = createResourceManager();
        ASSERT_TRUE(m_state.init(&m_graphics, &m_input, m_resources.get()));
        m_state.onEnter();
    }

    FakeScene& scene() { return *m_graphics.m_scenes.front(); }

    FakeGraphicsSystem m_graphics;
    CHeldKeysInput m_input;
    std::shared_ptr<IResourceManager> m_resources;
    CGamePlayState m_state;
};

TEST_F(GamePlayStateTest, BuildsTheGameAndShowsItOnEnter)
{
    ASSERT_EQ(m_graphics.m_scenes.size(), 1u);
    EXPECT_EQ(m_graphics.m_activeScene, m_graphics.m_scenes.front().get());
    EXPECT_EQ(m_graphics.m_activeCamera, m_state.getCamera());
    EXPECT_FALSE(m_state.getCamera()->getSettings().godRays);
    EXPECT_EQ(m_state.getPlayer()->getPosition(), glm::vec3(0, 20, -100));
    EXPECT_TRUE(m_state.getPlayer()->hasBody());
    EXPECT_EQ(m_state.getMothership()->getPosition(), glm::vec3(0, 68, 700));
    EXPECT_FALSE(m_state.getMothership()->hasBody());
    // Player, mothership, pyramid, escort and ring.
    EXPECT_EQ(m_state.getGameObjectCount(), 5u);
    EXPECT_EQ(m_state.getCollisionSystem()->getBodyCount(), 1u);
}

TEST_F(GamePlayStateTest, EndKeysAndKillCountComeBeforeEverythingElse)
{
    struct Case
    {
        const char* name;
        std::initializer_list<int> keys;
        int killsBefore;
        bool keepsRunning;
        const char* next;
        bool celShading;
    };
    const Case cases[] = {
        {"nothing held", {}, 0, true, "lose", false},
        {"K switches cel shading on", {Key::K}, 0, true, "lose", true},
        {"L wins over K", {Key::K, Key::L}, 0, true, "lose", false},
        {"P gives up", {Key::P}, 0, false, "lose", false},
        {"O wins", {Key::O}, 0, false, "win", false},
        {"P is tested before O", {Key::P, Key::O}, 0, false, "lose", false},
        {"P after six kills still wins", {Key::P}, 6, false, "win", false},
        {"K is not reached after a give-up", {Key::P, Key::K}, 0, false, "lose", false},
        {"K is not reached after O", {Key::O, Key::K}, 0, false, "win", false},
        {"K is not reached after six kills", {Key::K}, 6, false, "win", false},
        {"five kills play on", {}, 5, true, "lose", false},
    };
    for (const Case& c : cases)
    {
        FakeGraphicsSystem graphics;
        CHeldKeysInput input;
        CGamePlayState state;
        ASSERT_TRUE(state.init(&graphics, &input, m_resources.get())) << c.name;
        for (int kill = 0; kill < c.killsBefore; ++kill)
        {
            state.countKill();
        }
        for (const int key : c.keys)
        {
            input.press(key);
        }
        const glm::vec3 start = state.getPlayer()->getPosition();
        EXPECT_EQ(state.update(0.1f), c.keepsRunning) << c.name;
        EXPECT_EQ(state.getNextState(), c.next) << c.name;
        EXPECT_EQ(state.getCamera()->getSettings().celShading, c.celShading) << c.name;
        // The object pass runs only when the frame was not ended early.
        EXPECT_EQ(state.getPlayer()->getPosition() != start, c.keepsRunning) << c.name;
    }
}

TEST_F(GamePlayStateTest, EnemiesSpawnAfterFourSecondsThenEveryTwo)
{
    std::vector<int> spawnFrames;
    for (int frame = 1; frame <= 40; ++frame)
    {
        const int before = m_state.getEnemiesSpawned();
        ASSERT_TRUE(m_state.update(0.5f));
        if (m_state.getEnemiesSpawned() != before)
        {
            spawnFrames.push_back(frame);
        }
    }
    EXPECT_EQ(spawnFrames, (std::vector<int>{8, 12, 16, 20, 24, 28}));
    // Six enemy bodies besides the player's.
    EXPECT_EQ(m_state.getCollisionSystem()->getBodyCount(), 7u);
}

TEST_F(GamePlayStateTest, RingSpinsAboutItsAxisAndFliesWithTheEscort)
{
    m_state.update(0.25f);
    m_state.update(0.25f);
    EXPECT_FLOAT_EQ(m_state.getRing()->getRotation().z, 0.5f);
    EXPECT_EQ(m_state.getRing()->getPosition(), m_state.getEscort()->getPosition());
    EXPECT_FLOAT_EQ(m_state.getEscort()->getPosition().z, -50.0f + 17.0f * 0.5f);
}

TEST_F(GamePlayStateTest, MothershipArrivalLosesTheGame)
{
    // 140 s to reach the centre, then 5 s resting on it.
    int frames = 0;
    while (m_state.update(0.5f) && frames < 400)
    {
        ++frames;
    }
    EXPECT_GE(frames, 285);
    EXPECT_LE(frames, 292);
    EXPECT_EQ(m_state.getMothership()->getPosition(), glm::vec3(0, 68, 0));
    EXPECT_EQ(m_state.getNextState(), "lose");
}

TEST_F(GamePlayStateTest, RammingEnemiesWinsTheGame)
{
    // Park the player on each enemy as it appears: its body deals 50 a frame.
    int frames = 0;
    while (m_state.update(0.05f) && frames < 2000)
    {
        ++frames;
        const FakeScene& records = scene();
        for (std::size_t i = 0; i < records.m_objects.size(); ++i)
        {
            const FakeScene::Object& record = records.m_objects[i];
            if (record.visible && record.mesh == m_resources->loadMesh("data/mesh/enemy.obj"))
            {
                m_state.getPlayer()->setPosition(record.position);
                break;
            }
        }
    }
    EXPECT_EQ(m_state.getKillCount(), 6);
    EXPECT_EQ(m_state.getNextState(), "win");
}
