/*
 * Turns contacts on the object's body into a timed material swap and one hit report per flash. A
 * contact starts or extends the timer, and contact-free updates run it down until the object's own
 * material returns.
 */
#include "halvorn/game/CHitFlashController.h"

#include "halvorn/game/CCollisionBody.h"
#include "halvorn/game/CGameObject.h"
#include "halvorn/game/CGamePlayState.h"
#include "halvorn/game/CSceneObjectProxy.h"

namespace halvorn
{

namespace
{
constexpr float FlashSeconds = 0.15f;
} // namespace

CHitFlashController::CHitFlashController(CGamePlayState* state, ResourceId ownMaterial,
                                         ResourceId flashMaterial)
    : m_state(state), m_ownMaterial(ownMaterial), m_flashMaterial(flashMaterial)
{
}

void CHitFlashController::act(CGameObject& object, float dt)
{
    const bool struck = object.hasBody() && object.getBody()->takeContacts() > 0;
    CSceneObjectProxy* proxy = object.getSceneProxy();
    if (struck && !object.isDead())
    {
        // Contacts in consecutive steps (a ship ramming) are one hit, not one per step.
        if (!isFlashing() && m_state != nullptr)
        {
            m_state->countHit(object);
        }
        if (!isFlashing() && proxy != nullptr)
        {
            proxy->setMaterial(m_flashMaterial);
        }
        // Each further contact resets the full time, so the flash ends 0.15 seconds after the last
        // one, about 18 steps of 1/120 second.
        m_flashLeft = FlashSeconds;
        return;
    }
    if (isFlashing())
    {
        m_flashLeft -= dt;
        // Tested again after the subtraction, so the material is restored just once, as the timer
        // runs out.
        if (!isFlashing() && proxy != nullptr)
        {
            proxy->setMaterial(m_ownMaterial);
        }
    }
}

} // namespace halvorn
