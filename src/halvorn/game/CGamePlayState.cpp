/*
 * Runs one game from its first step to win or loss. init loads the scene, camera, meshes and
 * materials once; onEnter rebuilds objects and counters for each new game. update reads the end,
 * pause and shading keys, then turns frame time into fixed steps, and step does the spawning,
 * collisions, object updates and warnings. Objects are handed over to addGameObject, while
 * m_player, m_mothership, m_ring, m_escort and m_enemies are plain pointers to some of them. The
 * display is not stored: readHud gathers it anew whenever the overlay is drawn.
 */
#include "halvorn/game/CGamePlayState.h"

#include "halvorn/audio/ISoundPlayer.h"
#include "halvorn/base/Log.h"
#include "halvorn/game/AimAssist.h"
#include "halvorn/game/Arena.h"
#include "halvorn/game/CCameraController.h"
#include "halvorn/game/CCollisionBody.h"
#include "halvorn/game/CCollisionSystem.h"
#include "halvorn/game/CGameObject.h"
#include "halvorn/game/CHealthController.h"
#include "halvorn/game/CHitFlashController.h"
#include "halvorn/game/CLinearMovementController.h"
#include "halvorn/game/CPlayerMovementController.h"
#include "halvorn/game/CRemoveOnDeathController.h"
#include "halvorn/game/CRestrictPositionController.h"
#include "halvorn/game/CSceneObjectPool.h"
#include "halvorn/game/CSceneObjectProxy.h"
#include "halvorn/game/CSimpleWaypointController.h"
#include "halvorn/game/CSparkController.h"
#include "halvorn/game/CWeaponController.h"
#include "halvorn/game/WindowAspect.h"
#include "halvorn/graphics/IGraphicsSystem.h"
#include "halvorn/resource/IResourceManager.h"
#include "halvorn/scene/CFirstPersonCamera.h"
#include "halvorn/scene/CSceneLoader.h"
#include "halvorn/scene/CameraLens.h"
#include "halvorn/scene/IAnimationController.h"
#include "halvorn/scene/IScene.h"
#include "halvorn/window/IInputProvider.h"
#include "halvorn/window/Keys.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace halvorn
{

namespace
{
const char* const LogSource = "game";
const std::string WinState = "win";
const std::string LoseState = "lose";
// Pauses and resumes the game.
constexpr int PauseKey = Key::Tab;
// How a game ended by a key is named in its last line.
const std::string SkippedWithO = "skipped with O";
const char* const WorldFile = "data/world/game_1.json";

constexpr float SpawnInterval = 2.0f;
constexpr float FirstSpawn = 4.0f;
constexpr float EnemySpeed = 15.0f;
constexpr float EnemyHealth = 100.0f;
constexpr float EscortSpeed = 17.0f;
constexpr float EscortHealth = 300.0f;
constexpr float PlayerSpeed = 20.0f;
constexpr float PlayerDamage = 50.0f;
// In this state the two heights only feed the height gauge; the player's movement controller is
// not given them, so a change here moves the gauge alone.
constexpr float LowestFlight = 20.0f;
constexpr float HighestFlight = 50.0f;
constexpr float MothershipSpeed = 5.0f;
// The aim marker shows where the rounds are this far ahead of the ship.
constexpr float AimDistance = 40.0f;
// The mothership's last seconds: the display warns, and a warning sounds every few seconds.
constexpr float WarningSeconds = 20.0f;
constexpr float WarningInterval = 5.0f;
// A status line in the log this often, for following a long run.
constexpr double StatusPeriod = 30.0;

// Taken as radians, as every camera angle is.
const glm::vec3 CameraStart(90.0f, 70.0f, 90.0f);
const glm::vec3 WorldUp(0.0f, 1.0f, 0.0f);

// Enemies 4 to 6 head for x = -101, just beyond the arena edge they wrap at, so they
// cross the arena for ever without ever resting on their targets.
struct EnemySpawn
{
    glm::vec3 position;
    // In radians: 92.6 is 14 full turns and about 4.64 more, so those enemies face roughly (-1, 0,
    // -0.08), down the X axis towards their targets.
    glm::vec3 rotation;
    bool waypoint;
    glm::vec3 target;
};

// Rows are taken in order, indexed by m_enemiesSpawned. Too many rows for EnemyCount would not
// compile, but too few would: the rest would be filled with zeros and appear at the origin.
const EnemySpawn EnemySpawns[CGamePlayState::EnemyCount] = {
    {{-50.0f, 30.0f, 50.0f}, {0.0f, 0.0f, 0.0f}, false, {}},
    {{0.0f, 45.0f, -50.0f}, {0.0f, 0.0f, 0.0f}, false, {}},
    {{50.0f, 20.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, false, {}},
    {{50.0f, 25.0f, 0.0f}, {0.0f, 92.6f, 0.0f}, true, {-101.0f, 25.0f, 0.0f}},
    {{0.0f, 40.0f, -50.0f}, {0.0f, 92.6f, 0.0f}, true, {-101.0f, 40.0f, -50.0f}},
    {{-50.0f, 50.0f, 50.0f}, {0.0f, 92.6f, 0.0f}, true, {-101.0f, 50.0f, 50.0f}},
};

// The directions a destroyed enemy's sparks fly: the corners of an icosahedron.
constexpr float Golden = 1.618034f;
const glm::vec3 SparkDirections[] = {
    {-1.0f, Golden, 0.0f}, {1.0f, Golden, 0.0f}, {-1.0f, -Golden, 0.0f}, {1.0f, -Golden, 0.0f},
    {0.0f, -1.0f, Golden}, {0.0f, 1.0f, Golden}, {0.0f, -1.0f, -Golden}, {0.0f, 1.0f, -Golden},
    {Golden, 0.0f, -1.0f}, {Golden, 0.0f, 1.0f}, {-Golden, 0.0f, -1.0f}, {-Golden, 0.0f, 1.0f},
};
constexpr float SparkSpeed = 14.0f;
constexpr float SparkSeconds = 0.6f;
constexpr float FireballSeconds = 0.4f;

std::shared_ptr<IController> arenaWrap()
{
    return std::make_shared<CRestrictPositionController>(arenaMinimum(), arenaMaximum());
}

std::string seconds(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f s", value);
    return text;
}

std::string point(const glm::vec3& p)
{
    char text[64];
    std::snprintf(text, sizeof(text), "(%g, %g, %g)", p.x, p.y, p.z);
    return text;
}
} // namespace

// The key table's actions capture this, so the state has to stay at one address while the table is
// used. They read m_camera only when called, so the table can be built before init creates the
// camera.
CGamePlayState::CGamePlayState(IWindow* window, ISoundPlayer* sounds)
    : m_window(window), m_sounds(sounds), m_keys(makeKeys())
{
}

CGamePlayState::~CGamePlayState()
{
    // The objects' proxies hand their scene objects back to the pool: they go first.
    clearGameObjects();
}

// Returns false when graphics, resources, the scene or one of the looks is missing. A null input
// is accepted: update tests it before each key it reads.
bool CGamePlayState::init(IGraphicsSystem* graphics, IInputProvider* input, IResourceManager* resources)
{
    m_graphics = graphics;
    m_input = input;
    m_resources = resources;
    if (m_graphics == nullptr || m_resources == nullptr)
    {
        return false;
    }
    m_scene = m_graphics->createScene();
    if (m_scene == nullptr)
    {
        return false;
    }
    // Kept across games: startNewGame returns scene objects to it instead of making a new pool,
    // and each later linkSceneObject draws from it.
    m_pool = std::make_unique<CSceneObjectPool>(m_scene);
    {
        // Animations of the game world never run: the game moves things itself.
        std::vector<std::shared_ptr<IAnimationController>> discarded;
        CSceneLoader loader(m_resources);
        // A broken world is logged by the loader; the game is played without it.
        loader.load(WorldFile, m_scene, discarded);
    }
    m_camera = std::make_shared<CFirstPersonCamera>(CameraStart, glm::vec3(0.0f), WorldUp, LensFieldOfView,
                                                    windowAspect(m_window), LensNearPlane, LensFarPlane);
    CameraSettings& settings = m_camera->getSettings();
    settings.godRays = false;
    // Depth of field would blur the distant enemies the player has to find.
    settings.depthOfField = false;

    if (!load("data/mesh/bullet.obj", "data/material/white.json", m_bullet) ||
        !load("data/mesh/ship_2.obj", "data/material/line_metal.json", m_ship) ||
        !load("data/mesh/mothership.obj", "data/material/mothership.json", m_mothershipLooks) ||
        !load("data/mesh/piramyde.obj", "data/material/sand.json", m_pyramid) ||
        !load("data/mesh/enemy.obj", "data/material/enemy.json", m_enemy) ||
        !load("data/mesh/ship_2.obj", "data/material/metallic_galvanized.json", m_escortLooks) ||
        !load("data/mesh/ring_animation.obj", "data/material/metallic_galvanized.json", m_ringLooks) ||
        !load("data/mesh/sphere.obj", "data/material/game_burst.json", m_burst))
    {
        return false;
    }
    // An enemy flashes in the rounds' own white.
    m_flashMaterial = m_bullet.material;
    // Every ship shares its mesh, so its box is read once, not at every spawn.
    m_shipBox = computeMeshBox(*m_resources, m_ship.mesh);
    m_enemyBox = computeMeshBox(*m_resources, m_enemy.mesh);
    return true;
}

bool CGamePlayState::load(const std::string& mesh, const std::string& material, Looks& looks)
{
    looks.mesh = m_resources->loadMesh(mesh);
    looks.material = m_resources->loadMaterial(material);
    return looks.mesh != InvalidResourceId && looks.material != InvalidResourceId;
}

void CGamePlayState::onEnter()
{
    logMessage(LogSource, "entered state game", ELogLevel::Info);
    startNewGame();
    if (m_graphics != nullptr)
    {
        m_graphics->setActiveCamera(m_camera.get());
        m_graphics->setActiveScene(m_scene);
        m_graphics->setActiveOverlay(this);
    }
}

// Runs at each entry to the state, so a field that a game changes has to be put back here. Objects
// go first, then the pointers to them, then the collision system; the create calls come last
// because they need the new system and its groups.
void CGamePlayState::startNewGame()
{
    // Objects first: their proxies go back to the pool, and nothing touches the old
    // bodies, which the old collision system deletes.
    clearGameObjects();
    m_player = nullptr;
    m_mothership = nullptr;
    m_ring = nullptr;
    m_escort = nullptr;
    m_enemies.clear();
    m_weapon.reset();
    m_mothershipCourse.reset();
    m_collisions = std::make_unique<CCollisionSystem>();
    m_playerGroup = m_collisions->addGroup();
    m_enemyGroup = m_collisions->addGroup();

    m_clock.reset();
    m_stepCount = 0;
    m_enemiesLeftToSpawn = EnemyCount;
    m_enemiesSpawned = 0;
    m_killCount = 0;
    m_endedBy.clear();
    m_paused = false;
    m_killTimes.clear();
    m_sinceHit = 1000.0f;
    m_sinceKill = 1000.0f;
    m_nextWarning = WarningSeconds;
    if (m_camera)
    {
        m_camera->lookAt(CameraStart, glm::vec3(0.0f), WorldUp);
        m_camera->getSettings().celShading = false;
        m_camera->setProjection(LensFieldOfView, windowAspect(m_window), LensNearPlane, LensFarPlane);
    }
    // Without a scene init made no pool, and linkSceneObject cannot do without one.
    if (m_scene == nullptr)
    {
        return;
    }
    createPlayer();
    createMothership();
    createPyramid();
    createEscortAndRing();
}

// Controllers run in the order added: movement, camera, arena wrap, weapon. The weapon thus has
// its turn after the ship has been moved and wrapped.
void CGamePlayState::createPlayer()
{
    auto player = std::make_unique<CGameObject>();
    player->addController(std::make_shared<CPlayerMovementController>(m_input, PlayerSpeed));
    player->addController(std::make_shared<CCameraController>(m_camera.get()));
    player->addController(arenaWrap());
    // Gets the address of m_enemies, not a copy, so enemies that appear or fall later are seen
    // without telling the weapon. The state keeps its own share to read the rounds fired.
    m_weapon = std::make_shared<CWeaponController>(m_input, this, m_pool.get(), m_bullet.mesh,
                                                   m_bullet.material, m_resources, m_collisions.get(),
                                                   m_playerGroup, m_sounds, &m_enemies);
    player->addController(m_weapon);
    player->setPosition(glm::vec3(0.0f, 20.0f, -100.0f));
    player->setRotation(glm::vec3(0.0f));
    player->setScale(glm::vec3(0.5f));
    // Position and scale have to be set by now, since setBody takes both at once. A body added
    // earlier would start at the origin with half-extents of 1 and be swept from there to the
    // start by the first push.
    addBody(*player, m_shipBox, m_playerGroup, PlayerDamage);
    linkSceneObject(*player, m_ship, glm::vec3(0.0f), glm::vec3(1.0f));
    m_player = player.get();
    addGameObject(std::move(player));
}

void CGamePlayState::createMothership()
{
    const glm::vec3 start(0.0f, 68.0f, 700.0f);
    const glm::vec3 scale(60.0f);
    auto mothership = std::make_unique<CGameObject>();
    mothership->setPosition(start);
    mothership->setRotation(glm::vec3(0.0f));
    mothership->setScale(scale);
    // 700 units at 5 a second make a flight of 140 seconds, with the first warning 100 units out.
    // The course is kept as well as added, because the display and the warnings ask it for target
    // and speed.
    m_mothershipCourse =
        std::make_shared<CSimpleWaypointController>(glm::vec3(0.0f, 68.0f, 0.0f), MothershipSpeed, this);
    mothership->addController(m_mothershipCourse);
    linkSceneObject(*mothership, m_mothershipLooks, start, scale);
    m_mothership = mothership.get();
    addGameObject(std::move(mothership));
}

void CGamePlayState::createPyramid()
{
    const glm::vec3 position(0.0f, 2.0f, 0.0f);
    const glm::vec3 scale(3.0f);
    auto pyramid = std::make_unique<CGameObject>();
    pyramid->setPosition(position);
    pyramid->setRotation(glm::vec3(0.0f, -90.0f, 0.0f));
    pyramid->setScale(scale);
    linkSceneObject(*pyramid, m_pyramid, position, scale);
    addGameObject(std::move(pyramid));
}

void CGamePlayState::createEscortAndRing()
{
    const glm::vec3 start(0.0f, 20.0f, -50.0f);
    const glm::vec3 sceneScale(0.5f);

    auto escort = std::make_unique<CGameObject>();
    escort->setPosition(start);
    escort->setRotation(glm::vec3(0.0f));
    escort->setScale(glm::vec3(0.6f));
    escort->addController(arenaWrap());
    escort->addController(std::make_shared<CLinearMovementController>(escort->getForward(), EscortSpeed));
    escort->addController(std::make_shared<CHealthController>(EscortHealth));
    escort->addController(std::make_shared<CRemoveOnDeathController>(this));
    linkSceneObject(*escort, m_escortLooks, start, sceneScale);
    m_escort = escort.get();
    addGameObject(std::move(escort));

    // An object of its own, so that step can turn it about Z without turning the escort.
    auto ring = std::make_unique<CGameObject>();
    ring->setPosition(start);
    ring->setRotation(glm::vec3(0.0f));
    ring->setScale(sceneScale);
    ring->addController(arenaWrap());
    // The direction equals the escort's forward at zero rotation. The two stay together only
    // because start, direction and speed are the same.
    ring->addController(
        std::make_shared<CLinearMovementController>(glm::vec3(0.0f, 0.0f, 1.0f), EscortSpeed));
    linkSceneObject(*ring, m_ringLooks, start, sceneScale);
    m_ring = ring.get();
    addGameObject(std::move(ring));
}

// Returns false when the game is over. The end keys are tested before the pause, so they work
// while paused too, and a game that ends by key runs no further step.
bool CGamePlayState::update(float dt)
{
    // After the sixth kill the game is won whichever key ends it.
    if (m_input != nullptr && m_input->isKeyPressed(Key::P))
    {
        // Left empty once every enemy is down: with 5 of 6 destroyed, P gives a loss and a reason
        // in the log, with 6 of 6 a win and no reason.
        m_endedBy = m_killCount < EnemyCount ? "given up with P" : "";
        return false;
    }
    if (m_input != nullptr && m_input->isKeyPressed(Key::O))
    {
        m_endedBy = m_killCount < EnemyCount ? SkippedWithO : "";
        return false;
    }
    if (m_killCount == EnemyCount)
    {
        return false;
    }
    // A toggle needs the press itself; asked with isKeyPressed, it would flip at each update while
    // Tab is down.
    if (m_input != nullptr && m_input->wasKeyPressed(PauseKey))
    {
        m_paused = !m_paused;
        logMessage(LogSource, m_paused ? "game paused" : "game resumed", ELogLevel::Info);
    }
    // The keys of the game's table that play reads while they are held (K and L), after
    // the end keys, each change shown and logged.
    if (m_input != nullptr)
    {
        for (const KeyBinding& key : m_keys.keys)
        {
            // Runs at each update while the key is down. No message repeats, because an act that
            // changes nothing returns an empty outcome, which announce ignores.
            if (key.act && m_input->isKeyPressed(key.key))
            {
                announce(key.act());
            }
        }
    }
    // Paused, the game's clock stands: nothing moves, fires or spawns.
    const int steps = m_paused ? 0 : m_clock.advance(dt);
    // A frame may hold several steps or none. While paused the clock is not advanced at all, so
    // the waiting time is not made up in a burst of steps afterwards.
    for (int i = 0; i < steps; ++i)
    {
        if (!step())
        {
            return false;
        }
    }
    if (m_camera)
    {
        m_camera->setProjection(LensFieldOfView, windowAspect(m_window), LensNearPlane, LensFarPlane);
    }
    return true;
}

// Holds the words that describe the keys and also the list update walks. Only K and L carry an
// act; the other rows describe keys that are read by other code, such as the tests in update.
KeyTable CGamePlayState::makeKeys()
{
    const auto celShading = [this](bool on)
    {
        return [this, on]() -> KeyOutcome
        {
            if (!m_camera || m_camera->getSettings().celShading == on)
            {
                return {};
            }
            m_camera->getSettings().celShading = on;
            const char* words = on ? "cel shading: on" : "cel shading: off";
            return {words, words};
        };
    };
    // As the game's states read them: the screens Enter, the ship's controllers the flight
    // and fire keys, play the rest.
    constexpr EKeyTrigger ByState = EKeyTrigger::ReadByState;
    return {"Keys of the game, Last Pyramid",
            LogSource,
            {{Key::Enter, "Enter", "start a game (title), play again (win and lose screens)", ByState, {}},
             {Key::A, "A D", "turn left, right", ByState, {}},
             {Key::W, "W S", "climb, sink", ByState, {}},
             {Key::Space, "Space", "fire, held", ByState, {}},
             {Key::K, "K L", "cel shading on, off", ByState, celShading(true)},
             {Key::L, nullptr, "", ByState, celShading(false)},
             {PauseKey, "Tab", "pause or resume; the game also waits while\nthis card shows", ByState, {}},
             {Key::P, "P", "give up", ByState, {}},
             {Key::O, "O", "skip to the win screen", ByState, {}}}};
}

void CGamePlayState::announce(const KeyOutcome& outcome)
{
    if (!outcome.notice.empty() && m_graphics != nullptr)
    {
        m_graphics->showNotice(outcome.notice);
    }
    if (!outcome.logLine.empty())
    {
        logMessage(LogSource, outcome.logLine, ELogLevel::Info);
    }
}

// The order matters. The counter goes first, so spawns and log lines in this step carry its end
// time; collisions then work on the moves of the previous step, before objects move again; the
// warnings follow the objects and measure from the mothership's new place.
bool CGamePlayState::step()
{
    // The game ends with the step after the sixth kill, before it runs: tested first, so
    // that it ends at the same simulated time whichever frame that step falls in.
    if (m_killCount == EnemyCount)
    {
        return false;
    }
    const float dt = static_cast<float>(StepSeconds);
    const double before = getSimulatedSeconds();
    m_stepCount += 1;
    // Timed by whole steps, so that no sum of float step lengths drifts past a spawn.
    const double nextSpawn = FirstSpawn + SpawnInterval * m_enemiesSpawned;
    // With n enemies out, the next is due at 4 + 2n seconds, the sixth at 14. Rounding to a whole
    // step number keeps a quotient that falls a hair short from shifting the spawn. With steps of
    // 1/60 s, say, the first comes at step 240 and the second at 360.
    if (m_enemiesLeftToSpawn > 0 && m_stepCount >= std::llround(nextSpawn / StepSeconds))
    {
        spawnEnemy();
    }
    // One radian a second about its axis.
    if (m_ring != nullptr)
    {
        const glm::vec3 rotation = m_ring->getRotation();
        // The angle is the simulated time itself, not a sum of increments, so a turn takes about
        // 6.28 seconds and nothing drifts.
        m_ring->setRotation(glm::vec3(rotation.x, rotation.y, static_cast<float>(getSimulatedSeconds())));
    }
    m_sinceHit += dt;
    m_sinceKill += dt;
    if (m_collisions)
    {
        m_collisions->update();
    }
    const bool running = AGameState::update(dt);
    soundWarnings();
    // True in the one step that crosses a multiple of 30: from 29.99 to 30.01 the floors are 0 and
    // 1, from 30.01 to 30.03 both are 1.
    if (std::floor(before / StatusPeriod) != std::floor(getSimulatedSeconds() / StatusPeriod))
    {
        logMessage(LogSource,
                   "status at " + seconds(getSimulatedSeconds()) + ": " + std::to_string(m_killCount) +
                       " destroyed, " + std::to_string(getGameObjectCount()) + " game objects, " +
                       std::to_string(m_collisions->getBodyCount()) + " bodies, " +
                       std::to_string(m_pool->getSceneObjectCount() - m_pool->getFreeCount()) + " of " +
                       std::to_string(m_pool->getSceneObjectCount()) + " pooled scene objects in use",
                   ELogLevel::Info);
    }
    return running;
}

void CGamePlayState::spawnEnemy()
{
    if (m_collisions == nullptr)
    {
        return;
    }
    // The row is read before the count rises, so the first enemy gets row 0, while the log line
    // below numbers it 1. The count also times the next spawn in step.
    const EnemySpawn& spawn = EnemySpawns[m_enemiesSpawned];
    ++m_enemiesSpawned;

    auto enemy = std::make_unique<CGameObject>();
    enemy->setPosition(spawn.position);
    enemy->setRotation(spawn.rotation);
    enemy->setScale(glm::vec3(0.5f));
    enemy->addController(arenaWrap());
    if (spawn.waypoint)
    {
        enemy->addController(std::make_shared<CSimpleWaypointController>(spawn.target, EnemySpeed, this));
    }
    else
    {
        enemy->addController(std::make_shared<CLinearMovementController>(enemy->getForward(), EnemySpeed));
    }
    enemy->addController(std::make_shared<CHealthController>(EnemyHealth));
    enemy->addController(std::make_shared<CHitFlashController>(this, m_enemy.material, m_flashMaterial));
    enemy->addController(std::make_shared<CRemoveOnDeathController>(this));
    addBody(*enemy, m_enemyBox, m_enemyGroup, 0.0f);
    linkSceneObject(*enemy, m_enemy, spawn.position, glm::vec3(1.0f));
    // A plain pointer: it has to leave the list before the object is deleted, as readHud follows
    // it. countKill takes it out.
    m_enemies.push_back(enemy.get());
    addGameObject(std::move(enemy));
    --m_enemiesLeftToSpawn;
    logMessage(LogSource,
               "enemy " + std::to_string(m_enemiesSpawned) + " of " + std::to_string(EnemyCount) +
                   " appears at " + point(spawn.position) + ", " + seconds(getSimulatedSeconds()) +
                   " into the game",
               ELogLevel::Info);
}

void CGamePlayState::countKill(const CGameObject& enemy)
{
    ++m_killCount;
    m_killTimes.push_back(getSimulatedSeconds());
    m_sinceKill = 0.0f;
    // From here neither the display nor the weapon, which share this list, finds the enemy in it,
    // although the object still exists and its position is read below.
    m_enemies.erase(std::remove(m_enemies.begin(), m_enemies.end(), &enemy), m_enemies.end());
    spawnBurst(enemy.getPosition());
    play("destroyed");
    logMessage(LogSource,
               "enemy destroyed at " + point(enemy.getPosition()) + ", " + seconds(getSimulatedSeconds()) +
                   " into the game; " + std::to_string(std::max(0, EnemyCount - m_killCount)) + " left",
               ELogLevel::Info);
}

void CGamePlayState::countHit(const CGameObject& /*enemy*/)
{
    m_sinceHit = 0.0f;
    play("hit");
}

// Adds 13 objects for a kill: 12 sparks and a fireball. None gets a body, so the collision system
// knows nothing of them.
void CGamePlayState::spawnBurst(const glm::vec3& where)
{
    if (m_scene == nullptr)
    {
        return;
    }
    for (const glm::vec3& direction : SparkDirections)
    {
        auto spark = std::make_unique<CGameObject>();
        spark->setPosition(where);
        spark->setRotation(CGameObject::rotationFacing(direction));
        spark->setScale(glm::vec3(0.6f));
        // The directions are about 1.9 long, so without normalizing the speed handed over would be
        // 26.6 instead of 14.
        spark->addController(std::make_shared<CSparkController>(
            glm::normalize(direction) * SparkSpeed, SparkSeconds, glm::vec3(0.6f), glm::vec3(0.05f)));
        linkSceneObject(*spark, m_bullet, where, glm::vec3(0.6f));
        addGameObject(std::move(spark));
    }
    auto fireball = std::make_unique<CGameObject>();
    fireball->setPosition(where);
    fireball->setScale(glm::vec3(0.8f));
    fireball->addController(std::make_shared<CSparkController>(glm::vec3(0.0f), FireballSeconds,
                                                               glm::vec3(0.8f), glm::vec3(3.2f)));
    linkSceneObject(*fireball, m_burst, where, glm::vec3(0.8f));
    addGameObject(std::move(fireball));
}

// Plays at most one warning a step and lowers the mark by 5 each time: with the mark at 20 and
// 19.98 seconds left it sounds, and the mark becomes 15. After the one at 0 the mark is -5, which
// keeps the rest of the game quiet.
void CGamePlayState::soundWarnings()
{
    if (m_mothership == nullptr || m_mothershipCourse == nullptr || !(m_nextWarning >= 0.0f))
    {
        return;
    }
    const float secondsLeft = glm::distance(m_mothership->getPosition(), m_mothershipCourse->getTarget()) /
                              m_mothershipCourse->getSpeed();
    if (secondsLeft <= m_nextWarning)
    {
        play("warning");
        m_nextWarning -= WarningInterval;
    }
}

// A snapshot built from nothing each time. Whatever has no object or camera yet keeps the defaults
// of HudReadings, so a missing player or mothership is no obstacle.
HudReadings CGamePlayState::readHud() const
{
    HudReadings readings;
    readings.enemiesTotal = EnemyCount;
    readings.enemiesLeft = std::max(0, EnemyCount - m_killCount);
    if (m_mothership != nullptr && m_mothershipCourse != nullptr)
    {
        const float distance = glm::distance(m_mothership->getPosition(), m_mothershipCourse->getTarget());
        readings.metresToArrival = distance;
        readings.secondsToArrival = distance / m_mothershipCourse->getSpeed();
        // The course snaps the ship exactly onto its target.
        readings.arrived = distance == 0.0f;
        readings.hoverLeft = std::max(0.0f, m_mothershipCourse->getWaitTimer());
        // Stays true while the mothership hovers, as the time to arrival is 0 then.
        readings.warning = readings.secondsToArrival <= WarningSeconds;
    }
    readings.lowest = LowestFlight;
    readings.highest = HighestFlight;
    float nearest = std::numeric_limits<float>::max();
    if (m_player != nullptr)
    {
        readings.height = m_player->getPosition().y;
        readings.aimPoint = m_player->getPosition() + m_player->getForward() * AimDistance;
    }
    for (const CGameObject* enemy : m_enemies)
    {
        HudReadings::Enemy shown;
        shown.position = enemy->getPosition();
        // Added for each enemy in list order, because the lock loop below pairs both lists by
        // index.
        readings.enemies.push_back(shown);
        if (m_player != nullptr)
        {
            const float distance = glm::distance(shown.position, m_player->getPosition());
            if (distance < nearest)
            {
                nearest = distance;
                // An earlier enemy may hold the mark already. For distances of 30, 20 and 25 the
                // first is marked, the second takes it over and the third leaves it; of two equal
                // ones the first stays.
                for (HudReadings::Enemy& other : readings.enemies)
                {
                    other.target = false;
                }
                readings.enemies.back().target = true;
            }
        }
    }
    if (m_player != nullptr)
    {
        // The enemy the next round would be aimed at, as the weapon chooses it.
        const glm::vec3 forward = m_player->getForward();
        // The start 2 units ahead, the 50 and the step length have to match what the weapon
        // passes, or LOCK would show under an enemy the next round is not sent to.
        const AimChoice aim = chooseAim(m_player->getPosition() + 2.0f * forward, forward, m_enemies, 50.0f,
                                        static_cast<float>(StepSeconds));
        for (std::size_t i = 0; i < m_enemies.size(); ++i)
        {
            readings.enemies[i].locked = m_enemies[i] == aim.target;
        }
    }
    if (m_camera)
    {
        readings.viewProjection = m_camera->getProjection() * m_camera->getView();
    }
    readings.paused = m_paused;
    readings.sinceHit = m_sinceHit;
    readings.sinceKill = m_sinceKill;
    readings.time = static_cast<float>(getSimulatedSeconds());
    return readings;
}

void CGamePlayState::drawOverlay(COverlayCanvas& canvas)
{
    CGameHud::draw(canvas, readHud());
}

int CGamePlayState::getTopBand(int width, int height) const
{
    return CGameHud::topBand(width, height);
}

int CGamePlayState::getRoundsFired() const
{
    return m_weapon ? m_weapon->getRoundsFired() : 0;
}

// Objects and counters stay as they are, so the result can still be read afterwards; the objects
// go with the next startNewGame or the destructor.
void CGamePlayState::onLeave()
{
    if (m_graphics != nullptr)
    {
        // Without this the graphics system would keep a pointer to a state that is no longer
        // running as its overlay.
        m_graphics->setActiveOverlay(nullptr);
    }
    const std::size_t pooled = m_pool ? m_pool->getSceneObjectCount() : 0;
    // A game skipped or given up says so: its counts are those of the game as far as it went.
    logMessage(LogSource,
               "game over: " + getNextState() + (m_endedBy.empty() ? "" : " (" + m_endedBy + ")") + " after " +
                   seconds(getSimulatedSeconds()) + ", " + std::to_string(m_killCount) + " of " +
                   std::to_string(EnemyCount) + " destroyed, " +
                   std::to_string(getRoundsFired()) + " rounds fired, " + std::to_string(pooled) +
                   " pooled scene objects",
               ELogLevel::Info);
}

// All kills win whichever key ended the game, and O wins at any count: 5 kills with O win, 5 with
// P lose. The references are to constants of this file, so they stay valid after the state is
// gone.
const std::string& CGamePlayState::getNextState()
{
    return m_killCount == EnemyCount || m_endedBy == SkippedWithO ? WinState : LoseState;
}

// The proxy belongs to the object and hands its scene object back when it goes, so the pool has to
// outlive the objects.
void CGamePlayState::linkSceneObject(CGameObject& object, const Looks& looks, const glm::vec3& position,
                                     const glm::vec3& scale)
{
    object.setSceneProxy(m_pool->acquire(looks.mesh, looks.material, position, scale));
}

void CGamePlayState::addBody(CGameObject& object, const Box& box, int group, float givenDamage)
{
    CCollisionBody* body = m_collisions->add(box, group);
    object.setBody(body);
    body->setGivenDamage(givenDamage);
}

void CGamePlayState::play(const char* sound)
{
    // A state built without a sound player stays silent.
    if (m_sounds != nullptr)
    {
        m_sounds->play(sound);
    }
}

} // namespace halvorn
