#pragma once

#include "game/IController.h"

class CGamePlayState;

// Counts a dead object as a kill and removes it.
class CRemoveOnDeathController : public IController
{
public:
    explicit CRemoveOnDeathController(CGamePlayState* state);

    void attach(CGameObject* object) override;
    void detach() override;
    void update(float dt) override;
    void setActive(bool active) override;

private:
    CGameObject* m_object = nullptr;
    bool m_active = true;
    CGamePlayState* m_state = nullptr;
};
