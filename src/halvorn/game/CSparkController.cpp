/*
 * Ages its object on each step, then either removes it or moves and rescales it.
 */
#include "halvorn/game/CSparkController.h"

#include "halvorn/game/CGameObject.h"

#include <glm/common.hpp>

namespace halvorn
{

CSparkController::CSparkController(const glm::vec3& velocity, float lifetime, const glm::vec3& startScale,
                                   const glm::vec3& endScale)
    : m_velocity(velocity), m_lifetime(lifetime), m_startScale(startScale), m_endScale(endScale)
{
}

void CSparkController::act(CGameObject& object, float dt)
{
    m_age += dt;
    // Returning here keeps the mix factor below 1, and a lifetime of 0 does not reach the
    // division.
    if (m_age >= m_lifetime)
    {
        object.remove();
        return;
    }
    object.setPosition(object.getPosition() + m_velocity * dt);
    object.setScale(glm::mix(m_startScale, m_endScale, m_age / m_lifetime));
}

} // namespace halvorn
