#include "halvorn/scene/CMovementController.h"

#include "halvorn/scene/AnimationTargetAccess.h"

#include <glm/geometric.hpp>

namespace halvorn
{

CMovementController::CMovementController(int targetIndex, AnimationTarget kind, IScene* scene,
                                         const glm::vec3& direction)
    : m_targetIndex(targetIndex), m_kind(kind), m_scene(scene), m_direction(direction),
      m_cycleLength(2.0f * glm::length(direction))
{
}

void CMovementController::update(float dt)
{
    // A zero direction has no line to move along (and cannot be normalised).
    if (m_cycleLength <= 0.0f || !m_scene)
    {
        return;
    }
    m_elapsed += dt;
    // One subtraction, not a modulo: after a step longer than the cycle the target
    // keeps returning until the elapsed time is back inside the cycle.
    if (m_elapsed > m_cycleLength)
    {
        m_elapsed -= m_cycleLength;
    }
    glm::vec3 step = (m_direction / (0.5f * m_cycleLength)) * dt;
    if (m_elapsed > 0.5f * m_cycleLength)
    {
        step = -step;
    }
    moveAnimationTarget(*m_scene, m_kind, m_targetIndex, step);
}

} // namespace halvorn
