#include "halvorn/game/CRoundController.h"

#include "halvorn/game/Arena.h"
#include "halvorn/game/CCollisionBody.h"
#include "halvorn/game/CGameObject.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace halvorn
{

CRoundController::CRoundController(float range) : m_range(range) {}

void CRoundController::act(CGameObject& object, float /*dt*/)
{
    const glm::vec3& position = object.getPosition();
    if (m_started)
    {
        m_flown += glm::distance(position, m_last);
    }
    m_started = true;
    m_last = position;
    // The body's contacts are those of the collision pass that ran before this update.
    const bool struck = object.hasBody() && object.getBody()->takeContacts() > 0;
    const bool outside = std::fabs(position.x) > ArenaHalfSize || std::fabs(position.z) > ArenaHalfSize;
    if (struck || outside || m_flown > m_range)
    {
        object.remove();
    }
}

} // namespace halvorn
