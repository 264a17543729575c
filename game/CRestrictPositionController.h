#pragma once

#include "game/IController.h"

#include <glm/vec2.hpp>

// Wraps the object around the edges of a square in x and z; the height is left alone.
class CRestrictPositionController : public IController
{
public:
    CRestrictPositionController(const glm::vec2& minimumXz, const glm::vec2& maximumXz);

    void attach(CGameObject* object) override;
    void detach() override;
    void update(float dt) override;
    void setActive(bool active) override;

private:
    CGameObject* m_object = nullptr;
    bool m_active = true;
    glm::vec2 m_minimum{0.0f};
    glm::vec2 m_maximum{0.0f};
};
