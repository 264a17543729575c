/*
 * Moves an object in a straight line at constant speed. Arrival is tested before the move, so the
 * countdown starts on the step after the one that snaps the object onto the target.
 */
#include "halvorn/game/CSimpleWaypointController.h"

#include "halvorn/game/AGameState.h"
#include "halvorn/game/CGameObject.h"

#include <glm/geometric.hpp>

namespace halvorn
{

CSimpleWaypointController::CSimpleWaypointController(const glm::vec3& target, float speed, AGameState* state)
    : m_target(target), m_speed(speed), m_state(state)
{
}

void CSimpleWaypointController::act(CGameObject& object, float dt)
{
    glm::vec3 position = object.getPosition();
    // Only an object resting exactly on the target waits; the snap below puts it there.
    if (position == m_target)
    {
        m_waitTimer -= dt;
    }
    if (m_waitTimer <= 0.0f && m_state)
    {
        m_state->finish("lose");
    }
    const float distance = glm::distance(position, m_target);
    const float step = m_speed * dt;
    // With speed 10 and dt 0.1 the step is 1: from 0.6 away the object snaps, from 4 away it
    // covers a quarter of the way.
    if (step > distance)
    {
        position = m_target;
    }
    else if (distance > 0.0f)
    {
        position += (m_target - position) / distance * step;
    }
    object.setPosition(position);
}

} // namespace halvorn
