#pragma once

#include "game/IController.h"

#include <glm/vec3.hpp>

// Moves the object along a fixed direction at a fixed speed.
class CLinearMovementController : public IController
{
public:
    CLinearMovementController(const glm::vec3& direction, float speed);

    void attach(CGameObject* object) override;
    void detach() override;
    void update(float dt) override;
    void setActive(bool active) override;

private:
    CGameObject* m_object = nullptr;
    bool m_active = true;
    glm::vec3 m_direction{0.0f};
    float m_speed = 0.0f;
};
