#pragma once

#include "game/AController.h"

#include "game/Box.h"
#include "resource/ResourceId.h"

class AGameState;
class CCollisionSystem;
class CSceneObjectPool;
class IInputProvider;
class IResourceManager;
class ISoundPlayer;

// The gun: while space is held, fires a round every cooldown period, each a new game
// object with its own body in the owner's collision group and a scene object from the
// pool. A round flies straight on until it is spent (see CRoundController).
class CWeaponController : public AController
{
public:
    // The sound player may be null (silent).
    CWeaponController(IInputProvider* input, AGameState* state, CSceneObjectPool* pool, ResourceId bulletMesh,
                      ResourceId bulletMaterial, IResourceManager* resources, CCollisionSystem* collisions,
                      int group, ISoundPlayer* sounds = nullptr);

    // Rounds fired since the controller was made.
    int getRoundsFired() const { return m_roundsFired; }

protected:
    void act(CGameObject& object, float dt) override;

private:
    void fire(const CGameObject& owner);

    IInputProvider* m_input = nullptr;
    AGameState* m_state = nullptr;
    CSceneObjectPool* m_pool = nullptr;
    ResourceId m_bulletMesh = InvalidResourceId;
    ResourceId m_bulletMaterial = InvalidResourceId;
    CCollisionSystem* m_collisions = nullptr;
    int m_group = 0;
    ISoundPlayer* m_sounds = nullptr;
    float m_cooldown = 0.0f;
    Box m_bulletBox;
    int m_roundsFired = 0;
};
