/*
 * Plays the gameplay state frame by frame with held keys and checks what comes out: positions,
 * counts, log lines, notices and the next state. A state gets its graphics fake, input and
 * resource manager through init; then onEnter builds the game, update advances it until it returns
 * false, and onLeave closes it. Tests that need several games build fresh states that share the
 * fixture's resource manager. Many durations follow one schedule: enemies appear from 4 s to 14 s,
 * and the mothership arrives at 140 s and ends the game 5 s later.
 */
#include "GameFakes.h"
#include "support/CLogCapture.h"

#include "halvorn/game/CCollisionSystem.h"
#include "halvorn/game/CGameObject.h"
#include "halvorn/game/CGamePlayState.h"
#include "halvorn/game/CSceneObjectPool.h"
#include "halvorn/resource/IResourceManager.h"
#include "halvorn/resource/ResourceManagerFactory.h"
#include "halvorn/scene/CFirstPersonCamera.h"
#include "halvorn/window/Keys.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace halvorn
{

// Runs the real gameplay state on the shipped game data, with a scene that only
// keeps records and keys held by the test.
class GamePlayStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_resources = createResourceManager();
        // init must succeed before onEnter runs; the fatal assertion leaves SetUp here, and
        // GoogleTest then skips the test body.
        ASSERT_TRUE(m_state.init(&m_graphics, &m_input, m_resources.get()));
        m_state.onEnter();
    }

    FakeScene& scene() { return *m_graphics.m_scenes.front(); }

    FakeGraphicsSystem m_graphics;
    CHeldKeysInput m_input;
    std::shared_ptr<IResourceManager> m_resources;
    // Declared last so that it is destroyed first, while the graphics, input and resources whose
    // pointers it was given still exist.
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
    // Five objects but one body: at the start only the player can collide.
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
    // Each row fixes one step of the order: P and O end the frame before K is looked at, and six
    // kills give a win even with P held. Five kills is the near miss that must play on.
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
        // A fresh state per row, since kills and the cel shading setting would carry over from the
        // row before.
        CGamePlayState state;
        ASSERT_TRUE(state.init(&graphics, &input, m_resources.get())) << c.name;
        state.onEnter();
        // A default-made object is enough to be counted as a kill, so no enemy has to be spawned
        // and shot.
        const CGameObject victim;
        for (int kill = 0; kill < c.killsBefore; ++kill)
        {
            state.countKill(victim);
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

TEST_F(GamePlayStateTest, TheLastLineSaysHowTheGameEnded)
{
    // O used to log "6 of 6 destroyed" for a game in which nothing was.
    const struct
    {
        const char* name;
        int key; // 0: none, the game played to its sixth kill
        int kills;
        const char* line;
    } cases[] = {
        {"skipped", Key::O, 1, "game over: win (skipped with O) after 0.1 s, 1 of 6 destroyed, 0 rounds fired"},
        {"given up", Key::P, 2, "game over: lose (given up with P) after 0.1 s, 2 of 6 destroyed, 0 rounds fired"},
        {"won", 0, 6, "game over: win after 0.1 s, 6 of 6 destroyed, 0 rounds fired"},
    };
    for (const auto& c : cases)
    {
        FakeGraphicsSystem graphics;
        CHeldKeysInput input;
        CGamePlayState state;
        ASSERT_TRUE(state.init(&graphics, &input, m_resources.get())) << c.name;
        state.onEnter();
        // One played frame gives the 0.1 s in the expected line. The second update ends the game
        // before its own time is added, otherwise the line would say 0.2 s.
        state.update(0.1f);
        const CGameObject victim;
        for (int kill = 0; kill < c.kills; ++kill)
        {
            state.countKill(victim);
        }
        if (c.key != 0)
        {
            input.press(c.key);
        }
        EXPECT_FALSE(state.update(0.1f)) << c.name;
        // Capturing starts after the last update, so the one line expected is what onLeave writes.
        CLogCapture log;
        state.onLeave();
        ASSERT_EQ(log.m_lines.size(), 1u) << c.name;
        EXPECT_NE(log.m_lines[0].find(c.line), std::string::npos) << c.name << ": " << log.m_lines[0];
    }
}

TEST_F(GamePlayStateTest, TabPausesEverythingUntilItIsPressedAgain)
{
    // The game could not be paused: the mothership came on whatever the player did.
    m_input.press(Key::Space);
    m_state.update(0.5f);
    m_input.nextFrame();
    const glm::vec3 player = m_state.getPlayer()->getPosition();
    const glm::vec3 mothership = m_state.getMothership()->getPosition();
    const double seconds = m_state.getSimulatedSeconds();
    const std::size_t objects = m_state.getGameObjectCount();

    m_input.press(Key::Tab);
    // Starts after the first played frame and stays open to the end, so the final check sees the
    // pause, the resume and nothing else.
    CLogCapture log;
    EXPECT_TRUE(m_state.update(0.5f));
    m_input.nextFrame();
    EXPECT_TRUE(m_state.isPaused());
    // Ten seconds paused, fire held: nothing moves, fires or spawns.
    for (int frame = 0; frame < 20; ++frame)
    {
        EXPECT_TRUE(m_state.update(0.5f));
    }
    EXPECT_EQ(m_state.getPlayer()->getPosition(), player);
    EXPECT_EQ(m_state.getMothership()->getPosition(), mothership);
    EXPECT_EQ(m_state.getSimulatedSeconds(), seconds);
    EXPECT_EQ(m_state.getGameObjectCount(), objects);
    // Unpaused, these ten seconds would have passed the spawn times at 4, 6, 8 and 10 s, so zero
    // shows that the spawn clock stood still too.
    EXPECT_EQ(m_state.getEnemiesSpawned(), 0);
    EXPECT_TRUE(m_state.readHud().paused);

    m_input.press(Key::Tab);
    m_state.update(0.5f);
    m_input.nextFrame();
    EXPECT_FALSE(m_state.isPaused());
    EXPECT_FALSE(m_state.readHud().paused);
    EXPECT_NE(m_state.getPlayer()->getPosition(), player);
    EXPECT_GT(m_state.getSimulatedSeconds(), seconds);
    EXPECT_EQ(log.m_lines, (std::vector<std::string>{"[game] game paused", "[game] game resumed"}));
}

// K and L say each change of the cel shading once, on screen and in the log, however long
// they are held.
TEST_F(GamePlayStateTest, KAndLSayEachChangeOnce)
{
    CLogCapture log;
    for (const int key : {Key::K, Key::K, Key::L, Key::L, Key::K})
    {
        // Replaces the held keys outright, so one key is down per frame. In K, K, L, L, K the
        // repeats change nothing, which leaves three changes: on, off, on.
        m_input.m_held = {key};
        ASSERT_TRUE(m_state.update(0.1f));
    }
    const std::vector<std::string> said = {"cel shading: on", "cel shading: off", "cel shading: on"};
    EXPECT_EQ(m_graphics.m_notices, said);
    std::vector<std::string> lines;
    for (const std::string& line : log.m_lines)
    {
        if (line.find("cel shading") != std::string::npos)
        {
            lines.push_back(line);
        }
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"[game] cel shading: on", "[game] cel shading: off",
                                               "[game] cel shading: on"}));
}

TEST_F(GamePlayStateTest, EnemiesSpawnAfterFourSecondsThenEveryTwo)
{
    std::vector<int> spawnFrames;
    // Frames count from 1, so frame n ends at n / 2 seconds: frame 8 is 4 s, frame 12 is 6 s and
    // frame 28 is 14 s. Running on to frame 40, or 20 s, shows that no seventh enemy comes.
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
    // Two frames of 0.25 s make half a second: the ring turns by 0.5 at one unit a second, and the
    // escort goes from z = -50 to -41.5 at 17 a second.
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
    // The cap of 400 frames, 200 s, stops a game that does not end. 145 s is 290 frames of 0.5 s,
    // and the frame that returns false is not counted, so about 289 are expected; the bounds leave
    // a few frames either way.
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
    // The cap is 2000 x 0.05 = 100 s, short of the mothership's arrival at 140 s, so a failed ram
    // shows up as too few kills and not as a lost game.
    while (m_state.update(0.05f) && frames < 2000)
    {
        ++frames;
        const FakeScene& records = scene();
        for (std::size_t i = 0; i < records.m_objects.size(); ++i)
        {
            const FakeScene::Object& record = records.m_objects[i];
            // Hidden records are passed over so that the player is not sent to an enemy no longer
            // shown. The mesh test relies on loadMesh giving the same id each time it is asked for
            // this path.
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

namespace
{
// Half-second segments of held keys, two characters each: a turn (a, d or .) and a climb
// (w, s or .); space is held throughout. Every key change falls on a half second, which
// frames of 1/4, 1/10, 1/30 and 1/144 s all meet exactly.
const char* const FlightScript =
    "asa.a.a.....ds........d..s..ds..as......a.d...asd.a.a.a..s....a.aw..asds...s..a.d.a....s..awasd."
    "..aw.sa....w.wd..wa.d.asd.awasa.a.a.dwdsaw.saw..a.d..w.....waw..a.d..w..a.a.as..a.d.a...dwa..was"
    "as..aw..d...a.ds.w..d..s.sdwd....sd..w..d..was...wasds..d.d.dsd...a......w....d..wd...d.a.d..wa."
    "aw....a.aw.s..aw";

// What must agree between frame rates. Position and rounds are taken when the script ends, the
// rest when the game does.
struct Flight
{
    std::vector<double> killTimes;
    glm::vec3 playerPosition{0.0f};
    int roundsFired = 0;
    std::string outcome;
    double endTime = 0.0;
};

Flight fly(IResourceManager& resources, int framesPerSecond)
{
    FakeGraphicsSystem graphics;
    CHeldKeysInput input;
    CGamePlayState state;
    Flight flight;
    if (!state.init(&graphics, &input, &resources))
    {
        // ASSERT_TRUE needs a function returning void, so the failure is recorded by hand and the
        // empty flight returned.
        ADD_FAILURE() << "no game";
        return flight;
    }
    state.onEnter();
    const float frame = 1.0f / static_cast<float>(framesPerSecond);
    const std::string script = FlightScript;
    bool running = true;
    // Segment n reads characters 2n and 2n + 1: segment 0 is "as" and holds A and S, segment 1 is
    // "a." and holds A alone.
    for (std::size_t segment = 0; running && 2 * segment < script.size(); ++segment)
    {
        input.releaseAll();
        input.press(Key::Space);
        const char turn = script[2 * segment];
        const char climb = script[2 * segment + 1];
        if (turn != '.')
        {
            input.press(turn == 'a' ? Key::A : Key::D);
        }
        if (climb != '.')
        {
            input.press(climb == 'w' ? Key::W : Key::S);
        }
        // Half a second in whole frames: 72 at 144 per second, 15 at 30, 5 at 10 and 2 at 4. An
        // odd rate would be rounded down and shorten each segment.
        for (int i = 0; running && i < framesPerSecond / 2; ++i)
        {
            running = state.update(frame);
        }
    }
    flight.playerPosition = state.getPlayer()->getPosition();
    flight.roundsFired = state.getRoundsFired();
    // Then hands off until the mothership ends the game.
    input.releaseAll();
    // At most 200 s more, which is past the 145 s at which the mothership ends the game.
    for (int i = 0; running && i < 200 * framesPerSecond; ++i)
    {
        running = state.update(frame);
    }
    flight.killTimes = state.getKillTimes();
    flight.outcome = state.getNextState();
    flight.endTime = state.getSimulatedSeconds();
    return flight;
}
} // namespace

TEST_F(GamePlayStateTest, SameGameAtAnyFrameRate)
{
    const Flight reference = fly(*m_resources, 144);
    // Without this check a script that hits nothing would compare empty lists of kills and pass.
    ASSERT_GE(reference.killTimes.size(), 2u) << "the script no longer hits anything: find one that does";
    for (const int framesPerSecond : {4, 10, 30})
    {
        const Flight flight = fly(*m_resources, framesPerSecond);
        // Compared exactly, not within a tolerance: a result that depends on the frame length,
        // even in the last bit, fails here.
        EXPECT_EQ(flight.killTimes, reference.killTimes) << framesPerSecond << " fps";
        EXPECT_EQ(flight.playerPosition, reference.playerPosition) << framesPerSecond << " fps";
        EXPECT_EQ(flight.roundsFired, reference.roundsFired) << framesPerSecond << " fps";
        EXPECT_EQ(flight.outcome, reference.outcome) << framesPerSecond << " fps";
        EXPECT_EQ(flight.endTime, reference.endTime) << framesPerSecond << " fps";
    }
}

namespace
{
// What a game looks like at a moment, to compare two games.
struct Snapshot
{
    int spawned = 0;
    std::vector<glm::vec3> enemies;
    glm::vec3 player{0.0f};
    std::size_t objects = 0;
    std::size_t bodies = 0;
};

// Enemies go in the order getEnemies gives them, so two games match only if their lists agree in
// order as well as in position.
Snapshot snapshot(const CGamePlayState& state)
{
    Snapshot shot;
    shot.spawned = state.getEnemiesSpawned();
    for (const CGameObject* enemy : state.getEnemies())
    {
        shot.enemies.push_back(enemy->getPosition());
    }
    shot.player = state.getPlayer()->getPosition();
    shot.objects = state.getGameObjectCount();
    shot.bodies = state.getCollisionSystem()->getBodyCount();
    return shot;
}

// Plays in frames of 0.1 s: 6.0 gives 60 frames, and a remainder shorter than a frame is cut off.
// The return value of update is ignored, so the calls go on even if the game has ended.
void play(CGamePlayState& state, float seconds)
{
    for (int frame = 0; frame < static_cast<int>(seconds * 10.0f); ++frame)
    {
        state.update(0.1f);
    }
}
} // namespace

TEST_F(GamePlayStateTest, PlayingAgainStartsFromScratch)
{
    // The first game: firing, turning, cel shading on, one enemy rammed.
    m_input.press(Key::Space);
    m_input.press(Key::A);
    m_input.press(Key::K);
    play(m_state, 6.0f);
    ASSERT_FALSE(m_state.getEnemies().empty());
    m_state.getPlayer()->setPosition(m_state.getEnemies().front()->getPosition());
    play(m_state, 4.0f);
    ASSERT_GE(m_state.getKillCount(), 1);
    ASSERT_GT(m_state.getRoundsFired(), 10);
    const std::size_t recordsAfterFirstGame = scene().m_objects.size();
    m_state.onLeave();
    m_input.releaseAll();

    // Entered again without a second init: onEnter has to reset everything checked below.
    m_state.onEnter();
    EXPECT_EQ(m_state.getGameObjectCount(), 5u);
    EXPECT_EQ(m_state.getCollisionSystem()->getBodyCount(), 1u);
    EXPECT_EQ(m_state.getKillCount(), 0);
    EXPECT_EQ(m_state.getEnemiesSpawned(), 0);
    EXPECT_EQ(m_state.getRoundsFired(), 0);
    EXPECT_EQ(m_state.getSimulatedSeconds(), 0.0);
    EXPECT_TRUE(m_state.getKillTimes().empty());
    EXPECT_FALSE(m_state.getCamera()->getSettings().celShading);
    EXPECT_EQ(m_state.getCamera()->getPosition(), glm::vec3(90, 70, 90));
    EXPECT_EQ(m_state.readHud().enemiesLeft, 6);

    // The second game goes as a game in a fresh state does, on the same schedule.
    FakeGraphicsSystem graphics;
    CHeldKeysInput input;
    CGamePlayState fresh;
    ASSERT_TRUE(fresh.init(&graphics, &input, m_resources.get()));
    fresh.onEnter();
    // Sixteen seconds covers the last spawn at 14 s, so all six enemies are compared.
    for (int second = 1; second <= 16; ++second)
    {
        play(m_state, 1.0f);
        play(fresh, 1.0f);
        const Snapshot again = snapshot(m_state);
        const Snapshot first = snapshot(fresh);
        ASSERT_EQ(again.spawned, first.spawned) << second << " s";
        EXPECT_EQ(again.enemies, first.enemies) << second << " s";
        EXPECT_EQ(again.player, first.player) << second << " s";
        EXPECT_EQ(again.objects, first.objects) << second << " s";
        EXPECT_EQ(again.bodies, first.bodies) << second << " s";
    }
    EXPECT_EQ(m_state.getEnemiesSpawned(), 6);
    // Its objects reuse the first game's scene records: the scene has not grown.
    EXPECT_EQ(scene().m_objects.size(), recordsAfterFirstGame);
}

TEST_F(GamePlayStateTest, HoldingFireKeepsRoundsBodiesAndSceneObjectsBounded)
{
    // Circling and firing for most of a game: every round ends within three seconds.
    m_input.press(Key::Space);
    m_input.press(Key::A);
    std::size_t mostRecords = 0;
    std::size_t mostBodies = 0;
    for (int frame = 0; frame < 30 * 140 && m_state.update(1.0f / 30.0f); ++frame)
    {
        mostRecords = std::max(mostRecords, m_state.getSceneObjectPool()->getSceneObjectCount());
        mostBodies = std::max(mostBodies, m_state.getCollisionSystem()->getBodyCount());
    }
    // At one round every 0.3 s, 140 s has room for about 466, so 400 shows that the fire was kept
    // up.
    EXPECT_GT(m_state.getRoundsFired(), 400);
    // At most ten rounds fly at once (three seconds at one every 0.3 s); besides them the
    // five fixed objects, six enemies and two bursts of thirteen.
    EXPECT_LE(mostBodies, 1u + 6u + 11u);
    // 5 + 6 + 11 + 26 = 48 records, counting eleven rounds instead of ten to leave one spare.
    EXPECT_LE(mostRecords, 5u + 6u + 11u + 2u * 13u);
}

TEST_F(GamePlayStateTest, HudReadsTheGame)
{
    HudReadings start = m_state.readHud();
    EXPECT_EQ(start.enemiesLeft, 6);
    EXPECT_EQ(start.enemiesTotal, 6);
    EXPECT_FLOAT_EQ(start.secondsToArrival, 140.0f);
    EXPECT_FLOAT_EQ(start.metresToArrival, 700.0f);
    EXPECT_FALSE(start.warning);
    EXPECT_FALSE(start.arrived);
    EXPECT_EQ(start.height, 20.0f);
    EXPECT_TRUE(start.enemies.empty());

    play(m_state, 15.0f);
    const HudReadings playing = m_state.readHud();
    ASSERT_EQ(playing.enemies.size(), 6u);
    int targets = 0;
    float nearest = 1e9f;
    for (const HudReadings::Enemy& enemy : playing.enemies)
    {
        nearest = std::min(nearest, glm::distance(enemy.position, m_state.getPlayer()->getPosition()));
    }
    // A second pass, since the target can be checked only once the smallest distance over all
    // enemies is known.
    for (const HudReadings::Enemy& enemy : playing.enemies)
    {
        targets += enemy.target ? 1 : 0;
        if (enemy.target)
        {
            EXPECT_FLOAT_EQ(glm::distance(enemy.position, m_state.getPlayer()->getPosition()), nearest);
        }
    }
    EXPECT_EQ(targets, 1);
    EXPECT_NEAR(playing.secondsToArrival, 125.0f, 0.01f);

    play(m_state, 106.0f);
    const HudReadings late = m_state.readHud();
    // 15 s and 106 s played leave 140 - 121 = 19 s.
    EXPECT_NEAR(late.secondsToArrival, 19.0f, 0.01f);
    EXPECT_TRUE(late.warning);

    // 142 s in all: two seconds into the 5 s rest, so some of it must be left but not all.
    play(m_state, 21.0f);
    const HudReadings landing = m_state.readHud();
    EXPECT_TRUE(landing.arrived);
    EXPECT_GT(landing.hoverLeft, 0.0f);
    EXPECT_LT(landing.hoverLeft, 5.0f);
}

} // namespace halvorn
