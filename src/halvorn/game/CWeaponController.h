#pragma once

#include "halvorn/game/AController.h"

#include "halvorn/game/Box.h"
#include "halvorn/resource/ResourceId.h"

#include <vector>

namespace halvorn
{

class AGameState;
class CCollisionSystem;
class CSceneObjectPool;
class IInputProvider;
class IResourceManager;
class ISoundPlayer;

// The gun: while space is held, fires a round every cooldown period, each a new game
// object with its own body in the owner's collision group and a scene object from the
// pool. A round flies straight on until it is spent (see CRoundController): straight
// ahead, or, with targets given, towards an enemy close to the line ahead (AimAssist.h).
class CWeaponController : public AController
{
public:
    // The sound player may be null (silent); so may the targets, a list that the owner
    // keeps up to date and that outlives the controller (no aim assist without).
    CWeaponController(IInputProvider* input, AGameState* state, CSceneObjectPool* pool, ResourceId bulletMesh,
                      ResourceId bulletMaterial, IResourceManager* resources, CCollisionSystem* collisions,
                      int group, ISoundPlayer* sounds = nullptr,
                      const std::vector<CGameObject*>* targets = nullptr);

    // Rounds fired since the controller was made.
    int getRoundsFired() const { return m_roundsFired; }

protected:
    void act(CGameObject& object, float dt) override;

private:
    void fire(const CGameObject& owner, float dt);

    IInputProvider* m_input = nullptr;
    AGameState* m_state = nullptr;
    CSceneObjectPool* m_pool = nullptr;
    ResourceId m_bulletMesh = InvalidResourceId;
    ResourceId m_bulletMaterial = InvalidResourceId;
    CCollisionSystem* m_collisions = nullptr;
    int m_group = 0;
    ISoundPlayer* m_sounds = nullptr;
    const std::vector<CGameObject*>* m_targets = nullptr;
    float m_cooldown = 0.0f;
    Box m_bulletBox;
    int m_roundsFired = 0;
};

} // namespace halvorn
