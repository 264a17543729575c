#pragma once

#include "halvorn/game/AController.h"

namespace halvorn
{

class IInputProvider;

// Keyboard flight: always forward, A and D turn, W and S climb and sink within the
// flight band.
class CPlayerMovementController : public AController
{
public:
    CPlayerMovementController(IInputProvider* input, float speed);

protected:
    void act(CGameObject& object, float dt) override;

private:
    IInputProvider* m_input = nullptr;
    float m_speed = 0.0f;
};

} // namespace halvorn
