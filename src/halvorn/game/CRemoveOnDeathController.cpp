#include "halvorn/game/CRemoveOnDeathController.h"

#include "halvorn/game/CGameObject.h"
#include "halvorn/game/CGamePlayState.h"

CRemoveOnDeathController::CRemoveOnDeathController(CGamePlayState* state) : m_state(state) {}

void CRemoveOnDeathController::act(CGameObject& object, float /*dt*/)
{
    if (!object.isDead() || object.isRemoved())
    {
        return;
    }
    if (m_state)
    {
        m_state->countKill(object);
    }
    object.remove();
}
