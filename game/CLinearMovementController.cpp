/*
 * Moves an object in a straight line, along a direction and at a speed both given at construction.
 */
#include "game/CLinearMovementController.h"

#include "game/CGameObject.h"

CLinearMovementController::CLinearMovementController(const glm::vec3& direction, float speed)
    : m_direction(direction), m_speed(speed)
{
}

void CLinearMovementController::attach(CGameObject* object)
{
    m_object = object;
}

void CLinearMovementController::detach()
{
    m_object = nullptr;
}

void CLinearMovementController::setActive(bool active)
{
    m_active = active;
}

void CLinearMovementController::update(float dt)
{
    if (!m_active || m_object == nullptr)
    {
        return;
    }
    // The direction is not normalised here, so its length scales the speed: (0, 0, 1) at speed 17
    // for 0.5 seconds moves the object 8.5 along z.
    m_object->setPosition(m_object->getPosition() + m_direction * m_speed * dt);
}
