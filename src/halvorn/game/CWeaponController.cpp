#include "halvorn/game/CWeaponController.h"

#include "halvorn/audio/ISoundPlayer.h"
#include "halvorn/game/AGameState.h"
#include "halvorn/game/AimAssist.h"
#include "halvorn/game/CCollisionBody.h"
#include "halvorn/game/CCollisionSystem.h"
#include "halvorn/game/CGameObject.h"
#include "halvorn/game/CLinearMovementController.h"
#include "halvorn/game/CRoundController.h"
#include "halvorn/game/CSceneObjectPool.h"
#include "halvorn/game/CSceneObjectProxy.h"
#include "halvorn/window/IInputProvider.h"
#include "halvorn/window/Keys.h"

namespace halvorn
{

namespace
{
constexpr float Cooldown = 0.3f;
constexpr float BulletSpeed = 50.0f;
constexpr float BulletDamage = 50.0f;
// Three seconds of flight: across the arena, but not for ever.
constexpr float BulletRange = 150.0f;
// Far enough ahead of the muzzle that the bullet starts clear of the ship.
constexpr float MuzzleDistance = 2.0f;
const char* const ShotSound = "shot";
} // namespace

CWeaponController::CWeaponController(IInputProvider* input, AGameState* state, CSceneObjectPool* pool,
                                     ResourceId bulletMesh, ResourceId bulletMaterial,
                                     IResourceManager* resources, CCollisionSystem* collisions, int group,
                                     ISoundPlayer* sounds, const std::vector<CGameObject*>* targets)
    : m_input(input), m_state(state), m_pool(pool), m_bulletMesh(bulletMesh),
      m_bulletMaterial(bulletMaterial), m_collisions(collisions), m_group(group), m_sounds(sounds),
      m_targets(targets)
{
    // The bullet mesh does not change while the game runs, so its bounds are read once
    // here rather than copied out of the resource manager on every shot.
    if (resources != nullptr)
    {
        m_bulletBox = computeMeshBox(*resources, m_bulletMesh);
    }
}

void CWeaponController::act(CGameObject& object, float dt)
{
    m_cooldown -= dt;
    if (m_input != nullptr && m_input->isKeyPressed(Key::Space) && m_cooldown <= 0.0f)
    {
        m_cooldown = Cooldown;
        fire(object, dt);
    }
}

void CWeaponController::fire(const CGameObject& owner, float dt)
{
    if (m_state == nullptr || m_pool == nullptr || m_collisions == nullptr)
    {
        return;
    }
    const glm::vec3 forward = owner.getForward();
    const glm::vec3 muzzle = owner.getPosition() + MuzzleDistance * forward;
    glm::vec3 direction = forward;
    glm::vec3 rotation = owner.getRotation();
    if (m_targets != nullptr)
    {
        const AimChoice aim = chooseAim(muzzle, forward, *m_targets, BulletSpeed, dt);
        if (aim.target != nullptr)
        {
            direction = aim.direction;
            rotation = CGameObject::rotationFacing(direction);
        }
    }
    auto bullet = std::make_unique<CGameObject>();
    bullet->addController(std::make_shared<CLinearMovementController>(direction, BulletSpeed));
    bullet->addController(std::make_shared<CRoundController>(BulletRange));
    bullet->setPosition(muzzle);
    bullet->setRotation(rotation);

    CCollisionBody* body = m_collisions->add(m_bulletBox, m_group);
    bullet->setBody(body);
    body->setGivenDamage(BulletDamage);

    // The bullet's first update replaces this placeholder transform before it is drawn.
    bullet->setSceneProxy(
        m_pool->acquire(m_bulletMesh, m_bulletMaterial, bullet->getPosition(), glm::vec3(1.0f)));
    m_state->addGameObject(std::move(bullet));
    ++m_roundsFired;
    if (m_sounds != nullptr)
    {
        m_sounds->play(ShotSound);
    }
}

} // namespace halvorn
