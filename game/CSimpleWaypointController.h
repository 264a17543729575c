#pragma once

#include "game/IController.h"

#include <glm/vec3.hpp>

class AGameState;

// Flies the object to a point; once it has rested there for the wait time the state
// finishes with "lose".
class CSimpleWaypointController : public IController
{
public:
    CSimpleWaypointController(const glm::vec3& target, float speed, AGameState* state);

    void attach(CGameObject* object) override;
    void detach() override;
    void update(float dt) override;
    void setActive(bool active) override;

private:
    CGameObject* m_object = nullptr;
    bool m_active = true;
    glm::vec3 m_target{0.0f};
    float m_speed = 0.0f;
    AGameState* m_state = nullptr;
    float m_waitTimer = 5.0f;
};
