/*
 * Adds direction times speed times dt to the position; the direction is not normalised here, so
 * its length scales the speed.
 */
#include "halvorn/game/CLinearMovementController.h"

#include "halvorn/game/CGameObject.h"

namespace halvorn
{

CLinearMovementController::CLinearMovementController(const glm::vec3& direction, float speed)
    : m_direction(direction), m_speed(speed)
{
}

void CLinearMovementController::act(CGameObject& object, float dt)
{
    object.setPosition(object.getPosition() + m_direction * m_speed * dt);
}

} // namespace halvorn
