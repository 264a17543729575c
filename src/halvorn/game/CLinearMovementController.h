#pragma once

#include "halvorn/game/AController.h"

#include <glm/vec3.hpp>

namespace halvorn
{

// Moves the object along a fixed direction at a fixed speed.
class CLinearMovementController : public AController
{
public:
    CLinearMovementController(const glm::vec3& direction, float speed);

protected:
    void act(CGameObject& object, float dt) override;

private:
    glm::vec3 m_direction{0.0f};
    float m_speed = 0.0f;
};

} // namespace halvorn
