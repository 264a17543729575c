#pragma once

#include "game/IController.h"

#include "game/Box.h"
#include "resource/ResourceId.h"

class AGameState;
class CCollisionSystem;
class IInputProvider;
class IResourceManager;
class IScene;

// The gun: while space is held, fires a bullet every cooldown period, each a new game
// object with its own body in the owner's collision group and its own scene object.
class CWeaponController : public IController
{
public:
    CWeaponController(IInputProvider* input, AGameState* state, IScene* scene, ResourceId bulletMesh,
                      ResourceId bulletMaterial, IResourceManager* resources, CCollisionSystem* collisions,
                      int group);

    void attach(CGameObject* object) override;
    void detach() override;
    void update(float dt) override;
    void setActive(bool active) override;

private:
    CGameObject* m_object = nullptr;
    bool m_active = true;
    void fire();

    IInputProvider* m_input = nullptr;
    AGameState* m_state = nullptr;
    IScene* m_scene = nullptr;
    ResourceId m_bulletMesh = InvalidResourceId;
    ResourceId m_bulletMaterial = InvalidResourceId;
    IResourceManager* m_resources = nullptr;
    CCollisionSystem* m_collisions = nullptr;
    int m_group = 0;
    float m_cooldown = 0.0f;
    Box m_bulletBox;
};
