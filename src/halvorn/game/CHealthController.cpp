/*
 * Takes damage from the object's body, if it has one, and marks the object dead at zero health;
 * removal is left to others.
 */
#include "halvorn/game/CHealthController.h"

#include "halvorn/game/CCollisionBody.h"
#include "halvorn/game/CGameObject.h"

namespace halvorn
{

CHealthController::CHealthController(float health) : m_health(health) {}

void CHealthController::act(CGameObject& object, float /*dt*/)
{
    if (object.hasBody())
    {
        m_health -= object.getBody()->takeDamage();
    }
    if (m_health <= 0.0f)
    {
        object.markDead();
    }
}

} // namespace halvorn
