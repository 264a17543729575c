/*
 * Turns the damage gathered by an object's body into lost health and marks the object dead when
 * none is left.
 */
#include "game/CHealthController.h"

#include "game/CCollisionBody.h"
#include "game/CGameObject.h"

CHealthController::CHealthController(float health) : m_health(health) {}

void CHealthController::attach(CGameObject* object)
{
    m_object = object;
}

void CHealthController::detach()
{
    m_object = nullptr;
}

void CHealthController::setActive(bool active)
{
    m_active = active;
}

void CHealthController::update(float /*dt*/)
{
    if (!m_active || m_object == nullptr)
    {
        return;
    }
    if (m_object->hasBody())
    {
        // takeDamage clears the sum, so each hit counts once. While this controller is inactive,
        // damage stays in the body and is subtracted later.
        m_health -= m_object->getBody()->takeDamage();
    }
    if (m_health <= 0.0f)
    {
        m_object->markDead();
    }
}
