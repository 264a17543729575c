#pragma once

#include "halvorn/game/AGameState.h"
#include "halvorn/game/Box.h"
#include "halvorn/game/CFixedStepClock.h"
#include "halvorn/game/CGameHud.h"
#include "halvorn/graphics/IScreenOverlay.h"
#include "halvorn/resource/ResourceId.h"
#include "halvorn/window/KeyTable.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace halvorn
{

class CCollisionSystem;
class CFirstPersonCamera;
class CGameObject;
class CSceneObjectPool;
class CSimpleWaypointController;
class CWeaponController;
class IGraphicsSystem;
class IInputProvider;
class IResourceManager;
class IScene;
class ISoundPlayer;
class IWindow;

// The game: the player's ship, its escort and ring, the mothership closing in on the
// pyramid, and six enemies spawned one after another. Six kills win; the mothership
// resting on its target, or P, loses.
//
// The game advances in fixed steps of StepSeconds, however long the frames are, so it
// plays the same at any frame rate; the scene shows the state after a frame's last step.
// Each entry starts a new game from scratch.
class CGamePlayState : public AGameState, public IScreenOverlay
{
public:
    static constexpr double StepSeconds = 1.0 / 120.0;
    // Half a second of steps per frame at most: a longer stall slows the game down for
    // that frame instead of making the next frames ever longer.
    static constexpr int MaxStepsPerFrame = 60;
    static constexpr int EnemyCount = 6;

    // The window (the camera follows its shape) and the sound player may be null.
    explicit CGamePlayState(IWindow* window = nullptr, ISoundPlayer* sounds = nullptr);
    ~CGamePlayState() override;

    // Loads what every game uses (meshes, materials, the static world) and makes the camera.
    bool init(IGraphicsSystem* graphics, IInputProvider* input, IResourceManager* resources) override;
    // Starts a new game: the objects, bodies, timers and counts of the last one are gone.
    void onEnter() override;
    bool update(float dt) override;
    // Logs how the game went.
    void onLeave() override;
    // "win" after six kills, otherwise "lose".
    const std::string& getNextState() override;
    void drawOverlay(COverlayCanvas& canvas) override;
    int getTopBand(int width, int height) const override;

    // The keys of game mode, as the game's states read them; K and L switch cel shading
    // during play, each change shown and logged.
    const KeyTable& getKeys() const { return m_keys; }

    // Called by an enemy's removal controller as it dies; shows a burst where it was.
    void countKill(const CGameObject& enemy);
    // Called by an enemy's flash controller when a round or the ship strikes it.
    void countHit(const CGameObject& enemy);

    int getKillCount() const { return m_killCount; }
    // Tab pauses and resumes the game: its clock stands until the next press.
    bool isPaused() const { return m_paused; }
    int getEnemiesSpawned() const { return m_enemiesSpawned; }
    double getSimulatedSeconds() const { return static_cast<double>(m_stepCount) * StepSeconds; }
    // Simulated seconds of each kill so far, in order.
    const std::vector<double>& getKillTimes() const { return m_killTimes; }
    CGameObject* getPlayer() const { return m_player; }
    CGameObject* getMothership() const { return m_mothership; }
    CGameObject* getRing() const { return m_ring; }
    CGameObject* getEscort() const { return m_escort; }
    const std::vector<CGameObject*>& getEnemies() const { return m_enemies; }
    IScene* getScene() const { return m_scene; }
    CFirstPersonCamera* getCamera() const { return m_camera.get(); }
    CCollisionSystem* getCollisionSystem() const { return m_collisions.get(); }
    const CSceneObjectPool* getSceneObjectPool() const { return m_pool.get(); }
    int getRoundsFired() const;
    // What the heads-up display shows now.
    HudReadings readHud() const;

private:
    KeyTable makeKeys();
    // A key's change, for a moment on screen and in the log.
    void announce(const KeyOutcome& outcome);
    struct Looks
    {
        ResourceId mesh = InvalidResourceId;
        ResourceId material = InvalidResourceId;
    };

    bool load(const std::string& mesh, const std::string& material, Looks& looks);
    void startNewGame();
    // One fixed step; false when the game is over.
    bool step();
    void createPlayer();
    void createMothership();
    void createPyramid();
    void createEscortAndRing();
    void spawnEnemy();
    void spawnBurst(const glm::vec3& where);
    void soundWarnings();
    // Gives the object a pooled scene object with identity rotation.
    void linkSceneObject(CGameObject& object, const Looks& looks, const glm::vec3& position,
                         const glm::vec3& scale);
    void addBody(CGameObject& object, const Box& box, int group, float givenDamage);
    void play(const char* sound);

    IWindow* m_window = nullptr;
    ISoundPlayer* m_sounds = nullptr;
    IGraphicsSystem* m_graphics = nullptr;
    IScene* m_scene = nullptr;
    IResourceManager* m_resources = nullptr;
    IInputProvider* m_input = nullptr;
    std::shared_ptr<CFirstPersonCamera> m_camera;
    std::unique_ptr<CSceneObjectPool> m_pool;
    std::unique_ptr<CCollisionSystem> m_collisions;
    CFixedStepClock m_clock{StepSeconds, MaxStepsPerFrame};
    // Steps run in this game (the clock may hand out more than the game used at its end).
    long long m_stepCount = 0;

    Looks m_ship;
    Looks m_bullet;
    Looks m_mothershipLooks;
    Looks m_pyramid;
    Looks m_enemy;
    Looks m_escortLooks;
    Looks m_ringLooks;
    Looks m_burst;
    ResourceId m_flashMaterial = InvalidResourceId;
    Box m_shipBox;
    Box m_enemyBox;

    // This game's objects (owned by the object list) and state.
    CGameObject* m_player = nullptr;
    CGameObject* m_mothership = nullptr;
    CGameObject* m_ring = nullptr;
    CGameObject* m_escort = nullptr;
    std::vector<CGameObject*> m_enemies;
    std::shared_ptr<CSimpleWaypointController> m_mothershipCourse;
    std::shared_ptr<CWeaponController> m_weapon;
    int m_enemiesLeftToSpawn = EnemyCount;
    int m_enemiesSpawned = 0;
    int m_playerGroup = 0;
    int m_enemyGroup = 0;
    int m_killCount = 0;
    // How a game ended other than by play: "skipped with O" or "given up with P".
    std::string m_endedBy;
    bool m_paused = false;
    std::vector<double> m_killTimes;
    KeyTable m_keys;
    float m_sinceHit = 1000.0f;
    float m_sinceKill = 1000.0f;
    float m_nextWarning = 0.0f;
};

} // namespace halvorn
