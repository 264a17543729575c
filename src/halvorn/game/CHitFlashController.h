#pragma once

#include "halvorn/game/AController.h"

#include "halvorn/resource/ResourceId.h"

namespace halvorn
{

class CGamePlayState;

// Shows that a body was struck: for a moment after each contact the object is drawn in
// the flash material instead of its own, and the state hears of the hit. A dead object
// is left to its removal (a kill shows as a burst, not a flash).
class CHitFlashController : public AController
{
public:
    CHitFlashController(CGamePlayState* state, ResourceId ownMaterial, ResourceId flashMaterial);

    bool isFlashing() const { return m_flashLeft > 0.0f; }

protected:
    void act(CGameObject& object, float dt) override;

private:
    CGamePlayState* m_state = nullptr;
    ResourceId m_ownMaterial = InvalidResourceId;
    ResourceId m_flashMaterial = InvalidResourceId;
    float m_flashLeft = 0.0f;
};

} // namespace halvorn
