#pragma once

#include "game/IController.h"

// Subtracts the damage the object's body has taken; marks the object dead at zero.
class CHealthController : public IController
{
public:
    explicit CHealthController(float health);

    void attach(CGameObject* object) override;
    void detach() override;
    void update(float dt) override;
    void setActive(bool active) override;

    float getHealth() const { return m_health; }

private:
    CGameObject* m_object = nullptr;
    bool m_active = true;
    float m_health = 0.0f;
};
