/*
 * Steers one attached object from the keyboard, moving it forward on each active update and
 * holding its height between two limits. Without an object or an input provider an update does
 * nothing.
 */
#include "game/CPlayerMovementController.h"

#include "game/CGameObject.h"
#include "window/IInputProvider.h"
#include "window/Keys.h"

#include <glm/common.hpp>

namespace
{
constexpr float TurnRate = 2.0f; // radians per second
constexpr float LowestFlight = 20.0f;
constexpr float HighestFlight = 50.0f;
} // namespace

CPlayerMovementController::CPlayerMovementController(IInputProvider* input, float speed)
    : m_input(input), m_speed(speed)
{
}

void CPlayerMovementController::attach(CGameObject* object)
{
    m_object = object;
}

void CPlayerMovementController::detach()
{
    m_object = nullptr;
}

void CPlayerMovementController::setActive(bool active)
{
    m_active = active;
}

void CPlayerMovementController::update(float dt)
{
    if (!m_active || m_object == nullptr || m_input == nullptr)
    {
        return;
    }
    glm::vec3 position = m_object->getPosition();
    float yaw = 0.0f;
    if (m_input->isKeyPressed(Key::W))
    {
        position.y += m_speed * dt;
    }
    if (m_input->isKeyPressed(Key::S))
    {
        position.y -= m_speed * dt;
    }
    // Both turn keys together cancel out.
    if (m_input->isKeyPressed(Key::D))
    {
        // At 0.1 seconds per update D gives -0.2 radians; with A held as well, 0.2 is added and
        // the yaw is back at 0.
        yaw = -TurnRate * dt;
    }
    if (m_input->isKeyPressed(Key::A))
    {
        yaw += TurnRate * dt;
    }
    // The turn is stored before getForward() is read, so this step already follows the new
    // heading.
    m_object->setRotation(m_object->getRotation() + glm::vec3(0.0f, yaw, 0.0f));
    position += m_object->getForward() * dt * m_speed;
    // Clamped last, so neither climbing nor the forward step can leave the band: 50.5 becomes 50.
    position.y = glm::clamp(position.y, LowestFlight, HighestFlight);
    m_object->setPosition(position);
}
