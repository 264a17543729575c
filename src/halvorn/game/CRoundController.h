#pragma once

#include "halvorn/game/AController.h"

#include <glm/vec3.hpp>

namespace halvorn
{

// Ends a round: it is spent (removed, and its body with it) once it has met a body of
// another group, flown its range, or left the arena square. The round's own movement
// comes from its movement controller, which runs before this one.
class CRoundController : public AController
{
public:
    // The range counts from where the round is on its first update.
    explicit CRoundController(float range);

    // Metres flown so far.
    float getFlown() const { return m_flown; }

protected:
    void act(CGameObject& object, float dt) override;

private:
    float m_range = 0.0f;
    float m_flown = 0.0f;
    bool m_started = false;
    glm::vec3 m_last{0.0f};
};

} // namespace halvorn
