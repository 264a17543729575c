#pragma once

#include "halvorn/game/AController.h"

#include <glm/vec2.hpp>

namespace halvorn
{

// Wraps the object around the edges of a square in x and z; the height is left alone.
class CRestrictPositionController : public AController
{
public:
    CRestrictPositionController(const glm::vec2& minimumXz, const glm::vec2& maximumXz);

protected:
    void act(CGameObject& object, float dt) override;

private:
    glm::vec2 m_minimum{0.0f};
    glm::vec2 m_maximum{0.0f};
};

} // namespace halvorn
