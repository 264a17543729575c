/*
 * Checks x and z separately against the limits and moves an object that has passed one to the
 * opposite edge.
 */
#include "halvorn/game/CRestrictPositionController.h"

#include "halvorn/game/CGameObject.h"

namespace halvorn
{

CRestrictPositionController::CRestrictPositionController(const glm::vec2& minimumXz,
                                                         const glm::vec2& maximumXz)
    : m_minimum(minimumXz), m_maximum(maximumXz)
{
}

void CRestrictPositionController::act(CGameObject& object, float /*dt*/)
{
    glm::vec3 position = object.getPosition();
    bool wrapped = false;
    if (position.x < m_minimum.x)
    {
        // The overshoot is dropped: with limits of -100 and 100, x = -100.5 becomes 100, not 99.5.
        // The strict comparisons leave an object exactly on an edge alone.
        position.x = m_maximum.x;
        wrapped = true;
    }
    else if (position.x > m_maximum.x)
    {
        position.x = m_minimum.x;
        wrapped = true;
    }
    // The limits are two-dimensional, so their y holds the z bound.
    if (position.z < m_minimum.y)
    {
        position.z = m_maximum.y;
        wrapped = true;
    }
    else if (position.z > m_maximum.y)
    {
        position.z = m_minimum.y;
        wrapped = true;
    }
    if (wrapped)
    {
        object.jumpTo(position);
    }
}

} // namespace halvorn
