/*
 * Watches one attached object and, once it is dead, reports a kill to the game state and marks the
 * object removed.
 */
#include "game/CRemoveOnDeathController.h"

#include "game/CGameObject.h"
#include "game/CGamePlayState.h"

CRemoveOnDeathController::CRemoveOnDeathController(CGamePlayState* state) : m_state(state) {}

void CRemoveOnDeathController::attach(CGameObject* object)
{
    m_object = object;
}

void CRemoveOnDeathController::detach()
{
    m_object = nullptr;
}

void CRemoveOnDeathController::setActive(bool active)
{
    m_active = active;
}

void CRemoveOnDeathController::update(float /*dt*/)
{
    // The isRemoved() test keeps an object that is already removed from being counted again.
    if (!m_active || m_object == nullptr || !m_object->isDead() || m_object->isRemoved())
    {
        return;
    }
    if (m_state)
    {
        m_state->countKill();
    }
    m_object->remove();
}
