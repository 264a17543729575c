/*
 * Sets up one round of play, decides when it ends and names the state that follows. init stores
 * the services, builds the scene, the collision groups and the camera, then has the create
 * functions make objects that carry their behaviour as controllers. The objects themselves go to
 * addGameObject, while raw pointers to a few are kept for later use. Each update runs the spawn
 * timer, the ring, the keys, the win check and the collision pass, and only then the base class's
 * update. The kill count ties this together: it ends the round in update and picks the name
 * getNextState returns.
 */
#include "game/CGamePlayState.h"

#include "base/Log.h"
#include "game/CCameraController.h"
#include "game/CCollisionBody.h"
#include "game/CCollisionSystem.h"
#include "game/CGameObject.h"
#include "game/CHealthController.h"
#include "game/CLinearMovementController.h"
#include "game/CPlayerMovementController.h"
#include "game/CRemoveOnDeathController.h"
#include "game/CRestrictPositionController.h"
#include "game/CSceneObjectProxy.h"
#include "game/CSimpleWaypointController.h"
#include "game/CWeaponController.h"
#include "graphics/IGraphicsSystem.h"
#include "resource/IResourceManager.h"
#include "scene/CFirstPersonCamera.h"
#include "scene/CSceneLoader.h"
#include "scene/IAnimationController.h"
#include "scene/IScene.h"
#include "window/IInputProvider.h"
#include "window/Keys.h"

namespace
{
// getNextState returns a reference to one of these two, so they must outlive the call and cannot
// be locals.
const std::string WinState = "win";
const std::string LoseState = "lose";
const char* const WorldFile = "data/world/game_1.json";

// Sizes the spawn table and is also the kill count that wins. m_enemiesLeftToSpawn in the header
// starts at the same six and has to change with it, because a larger start would make spawnEnemy
// read past the table.
constexpr int EnemyCount = 6;
constexpr float SpawnInterval = 2.0f;
constexpr float EnemySpeed = 15.0f;
constexpr float EnemyHealth = 100.0f;
constexpr float EscortSpeed = 17.0f;
constexpr float EscortHealth = 300.0f;
constexpr float PlayerSpeed = 20.0f;
constexpr float PlayerDamage = 50.0f;
constexpr float MothershipSpeed = 5.0f;

const glm::vec2 ArenaMinimum(-100.0f, -100.0f);
const glm::vec2 ArenaMaximum(100.0f, 100.0f);

// Enemies 4 to 6 head for x = -101, just beyond the arena edge they wrap at, so they
// cross the arena for ever without ever resting on their targets.
struct EnemySpawn
{
    glm::vec3 position;
    glm::vec3 rotation;
    bool waypoint;
    // Read only when waypoint is true; the other rows leave it zero.
    glm::vec3 target;
};

// Rows are used from the top, one per spawn. The first three fly straight along their forward
// direction; the last three have a target at their own height and z, so only x differs from the
// start.
const EnemySpawn EnemySpawns[EnemyCount] = {
    {{-50.0f, 30.0f, 50.0f}, {0.0f, 0.0f, 0.0f}, false, {}},
    {{0.0f, 45.0f, -50.0f}, {0.0f, 0.0f, 0.0f}, false, {}},
    {{50.0f, 20.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, false, {}},
    {{50.0f, 25.0f, 0.0f}, {0.0f, 92.6f, 0.0f}, true, {-101.0f, 25.0f, 0.0f}},
    {{0.0f, 40.0f, -50.0f}, {0.0f, 92.6f, 0.0f}, true, {-101.0f, 40.0f, -50.0f}},
    {{-50.0f, 50.0f, 50.0f}, {0.0f, 92.6f, 0.0f}, true, {-101.0f, 50.0f, 50.0f}},
};

// Makes a new controller at each call, so that no two objects share one.
std::shared_ptr<IController> arenaWrap()
{
    return std::make_shared<CRestrictPositionController>(ArenaMinimum, ArenaMaximum);
}
} // namespace

CGamePlayState::CGamePlayState() = default;

CGamePlayState::~CGamePlayState() = default;

bool CGamePlayState::init(IGraphicsSystem* graphics, IInputProvider* input, IResourceManager* resources)
{
    m_collisions = std::make_unique<CCollisionSystem>();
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
    // Both groups must exist before createPlayer, which passes the player's group to the weapon
    // and to the ship's body.
    m_playerGroup = m_collisions->addGroup();
    m_enemyGroup = m_collisions->addGroup();

    {
        // Animations of the game world never run: the game moves things itself.
        std::vector<std::shared_ptr<IAnimationController>> discarded;
        CSceneLoader loader(m_resources);
        // A broken world is logged by the loader; the game is played without it.
        loader.load(WorldFile, m_scene, discarded);
    }

    // createPlayer gives the camera controller a raw pointer to this camera, so the camera has to
    // exist first and must outlive that controller.
    m_camera =
        std::make_shared<CFirstPersonCamera>(glm::vec3(90.0f, 70.0f, 90.0f), glm::vec3(0.0f),
                                             glm::vec3(0.0f, 1.0f, 0.0f), 45.0f, 4.0f / 3.0f, 0.01f, 1000.0f);
    m_camera->getSettings().godRays = false;

    // The chain stops at the first step that fails; objects added by earlier steps stay added.
    // loadEnemy only loads what spawnEnemy will need later, it creates no enemy.
    return createPlayer() && createMothership() && createPyramid() && loadEnemy() && createEscortAndRing();
}

bool CGamePlayState::loadEnemy()
{
    if (!loadMesh("data/mesh/enemy.obj", m_enemyMesh) ||
        !loadMaterial("data/material/enemy.json", m_enemyMaterial))
    {
        return false;
    }
    // Every enemy shares the mesh, so its box is read once, not at every spawn.
    m_enemyBox = computeMeshBox(*m_resources, m_enemyMesh);
    return true;
}

bool CGamePlayState::createPlayer()
{
    auto player = std::make_unique<CGameObject>();
    player->addController(std::make_shared<CPlayerMovementController>(m_input, PlayerSpeed));
    player->addController(std::make_shared<CCameraController>(m_camera.get()));
    player->addController(arenaWrap());

    ResourceId bulletMesh = InvalidResourceId;
    ResourceId bulletMaterial = InvalidResourceId;
    if (!loadMesh("data/mesh/bullet.obj", bulletMesh) ||
        !loadMaterial("data/material/white.json", bulletMaterial))
    {
        return false;
    }
    player->addController(std::make_shared<CWeaponController>(
        m_input, this, m_scene, bulletMesh, bulletMaterial, m_resources, m_collisions.get(), m_playerGroup));
    player->setPosition(glm::vec3(0.0f, 20.0f, -100.0f));
    player->setRotation(glm::vec3(0.0f));
    player->setScale(glm::vec3(0.5f));

    ResourceId shipMesh = InvalidResourceId;
    if (!loadMesh("data/mesh/ship_2.obj", shipMesh))
    {
        return false;
    }
    addBody(*player, computeMeshBox(*m_resources, shipMesh), m_playerGroup, PlayerDamage);

    ResourceId shipMaterial = InvalidResourceId;
    if (!loadMaterial("data/material/line_metal.json", shipMaterial))
    {
        return false;
    }
    linkSceneObject(*player, shipMesh, shipMaterial, glm::vec3(0.0f), glm::vec3(1.0f));
    // Taken before the move below, which leaves the unique_ptr empty. The raw pointer is good only
    // while the object lives.
    m_player = player.get();
    addGameObject(std::move(player));
    return true;
}

bool CGamePlayState::createMothership()
{
    // The target set below has the same x and height, so the way is 700 units along z. With a
    // speed of 5 units per second that is 140 seconds.
    const glm::vec3 start(0.0f, 68.0f, 700.0f);
    const glm::vec3 scale(60.0f);
    auto mothership = std::make_unique<CGameObject>();
    mothership->setPosition(start);
    mothership->setRotation(glm::vec3(0.0f));
    mothership->setScale(scale);
    mothership->addController(
        std::make_shared<CSimpleWaypointController>(glm::vec3(0.0f, 68.0f, 0.0f), MothershipSpeed, this));

    ResourceId mesh = InvalidResourceId;
    ResourceId material = InvalidResourceId;
    if (!loadMesh("data/mesh/mothership.obj", mesh) ||
        !loadMaterial("data/material/mothership.json", material))
    {
        return false;
    }
    linkSceneObject(*mothership, mesh, material, start, scale);
    m_mothership = mothership.get();
    addGameObject(std::move(mothership));
    return true;
}

bool CGamePlayState::createPyramid()
{
    const glm::vec3 position(0.0f, 2.0f, 0.0f);
    const glm::vec3 scale(3.0f);
    auto pyramid = std::make_unique<CGameObject>();
    pyramid->setPosition(position);
    pyramid->setRotation(glm::vec3(0.0f, -90.0f, 0.0f));
    pyramid->setScale(scale);

    ResourceId mesh = InvalidResourceId;
    ResourceId material = InvalidResourceId;
    if (!loadMesh("data/mesh/piramyde.obj", mesh) || !loadMaterial("data/material/sand.json", material))
    {
        return false;
    }
    linkSceneObject(*pyramid, mesh, material, position, scale);
    addGameObject(std::move(pyramid));
    return true;
}

bool CGamePlayState::createEscortAndRing()
{
    const glm::vec3 start(0.0f, 20.0f, -50.0f);
    const glm::vec3 sceneScale(0.5f);

    auto escort = std::make_unique<CGameObject>();
    escort->setPosition(start);
    escort->setRotation(glm::vec3(0.0f));
    escort->setScale(glm::vec3(0.6f));
    escort->addController(arenaWrap());
    // The forward direction is read once, here, so the rotation has to be set before this line.
    escort->addController(std::make_shared<CLinearMovementController>(escort->getForward(), EscortSpeed));
    escort->addController(std::make_shared<CHealthController>(EscortHealth));
    escort->addController(std::make_shared<CRemoveOnDeathController>(this));
    if (!loadMesh("data/mesh/ship_2.obj", m_escortMesh) ||
        !loadMaterial("data/material/metallic_galvanized.json", m_escortMaterial))
    {
        return false;
    }
    linkSceneObject(*escort, m_escortMesh, m_escortMaterial, start, sceneScale);
    m_escort = escort.get();
    addGameObject(std::move(escort));

    auto ring = std::make_unique<CGameObject>();
    ring->setPosition(start);
    ring->setRotation(glm::vec3(0.0f));
    ring->setScale(sceneScale);
    ring->addController(arenaWrap());
    // The ring gets the escort's start, speed and arena wrap, but its direction is fixed at +z,
    // not taken from its own rotation.
    ring->addController(
        std::make_shared<CLinearMovementController>(glm::vec3(0.0f, 0.0f, 1.0f), EscortSpeed));
    if (!loadMesh("data/mesh/ring_animation.obj", m_ringMesh) ||
        !loadMaterial("data/material/metallic_galvanized.json", m_ringMaterial))
    {
        return false;
    }
    linkSceneObject(*ring, m_ringMesh, m_ringMaterial, start, sceneScale);
    m_ring = ring.get();
    addGameObject(std::move(ring));
    return true;
}

void CGamePlayState::onEnter()
{
    logMessage("game", "entered state game", ELogLevel::Info);
    if (m_graphics != nullptr)
    {
        m_graphics->setActiveCamera(m_camera.get());
        m_graphics->setActiveScene(m_scene);
    }
}

// The order decides what still happens in the last frame: a due spawn and the ring's turn come
// before the exit tests, while the collision pass and the base update are skipped once one of
// those tests returns false.
bool CGamePlayState::update(float dt)
{
    m_spawnTimer -= dt;
    // The timer starts at 4 and is reset to 2 at each spawn, so the first enemy comes after about
    // 4 seconds and the sixth after about 4 + 5 * 2 = 14. However long a frame is, it spawns at
    // most one.
    if (m_enemiesLeftToSpawn > 0 && m_spawnTimer <= 0.0f)
    {
        spawnEnemy();
    }
    if (m_ring != nullptr)
    {
        // Adding dt turns the ring by one unit per second at any frame rate.
        m_ring->setRotation(m_ring->getRotation() + glm::vec3(0.0f, 0.0f, dt));
    }
    // P leaves the kill count alone, so the next state is "lose" unless all six kills are already
    // counted.
    if (m_input != nullptr && m_input->isKeyPressed(Key::P))
    {
        return false;
    }
    if (m_input != nullptr && m_input->isKeyPressed(Key::O))
    {
        // getNextState looks at nothing but the count, so setting it is what makes this exit a
        // win.
        m_killCount = EnemyCount;
        return false;
    }
    // A kill counted after this test ends the round on the next update, not on this one.
    if (m_killCount == EnemyCount)
    {
        return false;
    }
    if (m_input != nullptr && m_camera)
    {
        if (m_input->isKeyPressed(Key::K))
        {
            m_camera->getSettings().celShading = true;
        }
        // Tested after K, so with both keys held cel shading ends up off.
        if (m_input->isKeyPressed(Key::L))
        {
            m_camera->getSettings().celShading = false;
        }
    }
    if (m_collisions)
    {
        m_collisions->update();
    }
    return AGameState::update(dt);
}

void CGamePlayState::onLeave() {}

const std::string& CGamePlayState::getNextState()
{
    // Any other count, such as five when P is pressed, gives "lose".
    return m_killCount == EnemyCount ? WinState : LoseState;
}

void CGamePlayState::spawnEnemy()
{
    // Leaves before the counters and the timer change, so no row of the table is used up.
    if (m_scene == nullptr || m_collisions == nullptr)
    {
        return;
    }
    // The number spawned so far is the index of the next row: the first enemy takes row 0, the
    // sixth row 5. It rises as m_enemiesLeftToSpawn falls, and update calls this only while some
    // are left, which keeps the index inside the table.
    const EnemySpawn& spawn = EnemySpawns[m_enemiesSpawned];
    ++m_enemiesSpawned;
    // Set, not added to, so the overshoot of a late frame is dropped: a timer at -0.3 still gives
    // a full 2 seconds until the next spawn.
    m_spawnTimer = SpawnInterval;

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
    enemy->addController(std::make_shared<CRemoveOnDeathController>(this));
    // An enemy's body gives 0 damage, where the player's gives 50. Every enemy uses the box
    // loadEnemy has read.
    addBody(*enemy, m_enemyBox, m_enemyGroup, 0.0f);
    linkSceneObject(*enemy, m_enemyMesh, m_enemyMaterial, spawn.position, glm::vec3(1.0f));
    addGameObject(std::move(enemy));
    --m_enemiesLeftToSpawn;
}

// Writes the id even when loading fails and reports the failure by its value, so callers can join
// loads with || and stop at the first that fails.
bool CGamePlayState::loadMesh(const std::string& path, ResourceId& id)
{
    id = m_resources->loadMesh(path);
    return id != InvalidResourceId;
}

bool CGamePlayState::loadMaterial(const std::string& path, ResourceId& id)
{
    id = m_resources->loadMaterial(path);
    return id != InvalidResourceId;
}

void CGamePlayState::linkSceneObject(CGameObject& object, ResourceId mesh, ResourceId material,
                                     const glm::vec3& position, const glm::vec3& scale)
{
    // glm::quat takes w first, so (1, 0, 0, 0) is no rotation. The index is only meaningful
    // together with this scene, which is why the proxy gets both.
    const int index =
        m_scene->addSceneObject(mesh, material, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), scale);
    object.setSceneProxy(new CSceneObjectProxy(m_scene, index));
}

void CGamePlayState::addBody(CGameObject& object, const Box& box, int group, float givenDamage)
{
    // The collision system owns the body; the object only gets a pointer to it.
    CCollisionBody* body = m_collisions->add(box, group);
    object.setBody(body);
    body->setGivenDamage(givenDamage);
}
