#pragma once

#include "halvorn/game/AController.h"

namespace halvorn
{

class CGamePlayState;

// Counts a dead object as a kill and removes it.
class CRemoveOnDeathController : public AController
{
public:
    explicit CRemoveOnDeathController(CGamePlayState* state);

protected:
    void act(CGameObject& object, float dt) override;

private:
    CGamePlayState* m_state = nullptr;
};

} // namespace halvorn
