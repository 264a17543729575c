/*
 * Passes the frame's time step to act, provided the flag and the pointer both allow it.
 */
#include "halvorn/game/AController.h"

namespace halvorn
{

void AController::update(float dt)
{
    if (m_active && m_object != nullptr)
    {
        act(*m_object, dt);
    }
}

} // namespace halvorn
