/*
 * Reports a dead object to the state before removing it; the isRemoved() test keeps a later update
 * from counting the same kill twice.
 */
#include "halvorn/game/CRemoveOnDeathController.h"

#include "halvorn/game/CGameObject.h"
#include "halvorn/game/CGamePlayState.h"

namespace halvorn
{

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

} // namespace halvorn
