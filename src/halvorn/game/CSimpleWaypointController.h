#pragma once

#include "halvorn/game/AController.h"

#include <glm/vec3.hpp>

namespace halvorn
{

class AGameState;

// Flies the object to a point; once it has rested there for the wait time the state
// finishes with "lose".
class CSimpleWaypointController : public AController
{
public:
    CSimpleWaypointController(const glm::vec3& target, float speed, AGameState* state);

    const glm::vec3& getTarget() const { return m_target; }
    float getSpeed() const { return m_speed; }
    // Seconds still to wait on the target before the state finishes.
    float getWaitTimer() const { return m_waitTimer; }

protected:
    void act(CGameObject& object, float dt) override;

private:
    glm::vec3 m_target{0.0f};
    float m_speed = 0.0f;
    AGameState* m_state = nullptr;
    float m_waitTimer = 5.0f;
};

} // namespace halvorn
