#pragma once

#include "game/IController.h"

class IInputProvider;

// Keyboard flight: always forward, A and D turn, W and S climb and sink within the
// flight band.
class CPlayerMovementController : public IController
{
public:
    CPlayerMovementController(IInputProvider* input, float speed);

    void attach(CGameObject* object) override;
    void detach() override;
    void update(float dt) override;
    void setActive(bool active) override;

private:
    CGameObject* m_object = nullptr;
    bool m_active = true;
    IInputProvider* m_input = nullptr;
    float m_speed = 0.0f;
};
