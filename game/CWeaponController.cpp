#include "game/CWeaponController.h"

#include "game/AGameState.h"
#include "game/CCollisionBody.h"
#include "game/CCollisionSystem.h"
#include "game/CGameObject.h"
#include "game/CLinearMovementController.h"
#include "game/CSceneObjectProxy.h"
#include "scene/IScene.h"
#include "window/IInputProvider.h"
#include "window/Keys.h"

namespace
{
constexpr float Cooldown = 0.3f;
constexpr float BulletSpeed = 50.0f;
constexpr float BulletDamage = 50.0f;
// Far enough ahead of the muzzle that the bullet starts clear of the ship.
constexpr float MuzzleDistance = 2.0f;
} // namespace

CWeaponController::CWeaponController(IInputProvider* input, AGameState* state, IScene* scene,
                                     ResourceId bulletMesh, ResourceId bulletMaterial,
                                     IResourceManager* resources, CCollisionSystem* collisions, int group)
    : m_input(input), m_state(state), m_scene(scene), m_bulletMesh(bulletMesh),
      m_bulletMaterial(bulletMaterial), m_resources(resources), m_collisions(collisions), m_group(group)
{
    // The bullet mesh does not change while the game runs, so its bounds are read once
    // here rather than copied out of the resource manager on every shot.
    if (m_resources != nullptr)
    {
        m_bulletBox = computeMeshBox(*m_resources, m_bulletMesh);
    }
}

void CWeaponController::attach(CGameObject* object)
{
    m_object = object;
}

void CWeaponController::detach()
{
    m_object = nullptr;
}

void CWeaponController::setActive(bool active)
{
    m_active = active;
}

void CWeaponController::update(float dt)
{
    if (!m_active || m_object == nullptr)
    {
        return;
    }
    m_cooldown -= dt;
    if (m_input != nullptr && m_input->isKeyPressed(Key::Space) && m_cooldown <= 0.0f)
    {
        m_cooldown = Cooldown;
        fire();
    }
}

void CWeaponController::fire()
{
    if (m_state == nullptr || m_scene == nullptr || m_collisions == nullptr)
    {
        return;
    }
    const glm::vec3 forward = m_object->getForward();
    auto bullet = std::make_unique<CGameObject>();
    bullet->addController(std::make_shared<CLinearMovementController>(forward, BulletSpeed));
    bullet->setPosition(m_object->getPosition() + MuzzleDistance * forward);
    bullet->setRotation(m_object->getRotation());

    CCollisionBody* body = m_collisions->add(m_bulletBox, m_group);
    bullet->setBody(body);
    body->setGivenDamage(BulletDamage);

    // The bullet's first update replaces this placeholder transform before it is drawn.
    const int index = m_scene->addSceneObject(m_bulletMesh, m_bulletMaterial, bullet->getPosition(),
                                              glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(1.0f));
    bullet->setSceneProxy(new CSceneObjectProxy(m_scene, index));
    m_state->addGameObject(std::move(bullet));
}
