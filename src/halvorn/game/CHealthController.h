#pragma once

#include "halvorn/game/AController.h"

namespace halvorn
{

// Subtracts the damage the object's body has taken; marks the object dead at zero.
class CHealthController : public AController
{
public:
    explicit CHealthController(float health);

    float getHealth() const { return m_health; }

protected:
    void act(CGameObject& object, float dt) override;

private:
    float m_health = 0.0f;
};

} // namespace halvorn
