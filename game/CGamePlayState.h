#pragma once

#include "game/AGameState.h"
#include "game/Box.h"
#include "resource/ResourceId.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>

class CCollisionSystem;
class CFirstPersonCamera;
class CGameObject;
class IGraphicsSystem;
class IInputProvider;
class IResourceManager;
class IScene;

// The game: the player's ship, its escort and ring, the mothership closing in on the
// pyramid, and six enemies spawned one after another. Six kills win; the mothership
// resting on its target, or P, loses.
class CGamePlayState : public AGameState
{
public:
    CGamePlayState();
    ~CGamePlayState() override;

    bool init(IGraphicsSystem* graphics, IInputProvider* input, IResourceManager* resources) override;
    void onEnter() override;
    bool update(float dt) override;
    void onLeave() override;
    // "win" after six kills, otherwise "lose".
    const std::string& getNextState() override;

    void countKill() { ++m_killCount; }
    int getKillCount() const { return m_killCount; }
    int getEnemiesSpawned() const { return m_enemiesSpawned; }
    CGameObject* getPlayer() const { return m_player; }
    CGameObject* getMothership() const { return m_mothership; }
    CGameObject* getRing() const { return m_ring; }
    CGameObject* getEscort() const { return m_escort; }
    IScene* getScene() const { return m_scene; }
    CFirstPersonCamera* getCamera() const { return m_camera.get(); }
    CCollisionSystem* getCollisionSystem() const { return m_collisions.get(); }

private:
    bool loadMesh(const std::string& path, ResourceId& id);
    bool loadMaterial(const std::string& path, ResourceId& id);
    bool createPlayer();
    bool createMothership();
    bool createPyramid();
    bool createEscortAndRing();
    bool loadEnemy();
    void spawnEnemy();
    // Adds a scene object with identity rotation and gives the object a proxy on it.
    void linkSceneObject(CGameObject& object, ResourceId mesh, ResourceId material, const glm::vec3& position,
                         const glm::vec3& scale);
    void addBody(CGameObject& object, const Box& box, int group, float givenDamage);

    IGraphicsSystem* m_graphics = nullptr;
    IScene* m_scene = nullptr;
    IResourceManager* m_resources = nullptr;
    IInputProvider* m_input = nullptr;
    std::shared_ptr<CFirstPersonCamera> m_camera;
    std::unique_ptr<CCollisionSystem> m_collisions;
    CGameObject* m_player = nullptr;
    CGameObject* m_mothership = nullptr;
    CGameObject* m_ring = nullptr;
    CGameObject* m_escort = nullptr;
    int m_enemiesLeftToSpawn = 6;
    int m_enemiesSpawned = 0;
    float m_spawnTimer = 4.0f;
    int m_playerGroup = 0;
    int m_enemyGroup = 0;
    ResourceId m_enemyMesh = InvalidResourceId;
    ResourceId m_enemyMaterial = InvalidResourceId;
    Box m_enemyBox;
    ResourceId m_escortMesh = InvalidResourceId;
    ResourceId m_escortMaterial = InvalidResourceId;
    ResourceId m_ringMesh = InvalidResourceId;
    ResourceId m_ringMaterial = InvalidResourceId;
    int m_killCount = 0;
};
