#pragma once

#include "halvorn/game/AController.h"

#include <glm/vec3.hpp>

namespace halvorn
{

// One piece of a burst: flies at a fixed velocity while its scale goes evenly from the
// start to the end scale over its lifetime, then removes its object.
class CSparkController : public AController
{
public:
    CSparkController(const glm::vec3& velocity, float lifetime, const glm::vec3& startScale,
                     const glm::vec3& endScale);

protected:
    void act(CGameObject& object, float dt) override;

private:
    glm::vec3 m_velocity{0.0f};
    float m_lifetime = 0.0f;
    glm::vec3 m_startScale{1.0f};
    glm::vec3 m_endScale{0.0f};
    float m_age = 0.0f;
};

} // namespace halvorn
