/*
 * Steers an object from the keyboard: each update reads the keys, turns the object, then moves it
 * forward and keeps its height within fixed limits. Without an input provider the object stays
 * where it is.
 */
#include "halvorn/game/CPlayerMovementController.h"

#include "halvorn/game/CGameObject.h"
#include "halvorn/window/IInputProvider.h"
#include "halvorn/window/Keys.h"

#include <glm/common.hpp>

namespace halvorn
{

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

void CPlayerMovementController::act(CGameObject& object, float dt)
{
    if (m_input == nullptr)
    {
        return;
    }
    glm::vec3 position = object.getPosition();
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
        yaw = -TurnRate * dt;
    }
    if (m_input->isKeyPressed(Key::A))
    {
        yaw += TurnRate * dt;
    }
    // The rotation is stored before getForward() is read, so the move already follows this step's
    // heading.
    object.setRotation(object.getRotation() + glm::vec3(0.0f, yaw, 0.0f));
    position += object.getForward() * dt * m_speed;
    // Clamped last, after climb and forward motion are both added: a height of 50.3 becomes 50.
    position.y = glm::clamp(position.y, LowestFlight, HighestFlight);
    object.setPosition(position);
}

} // namespace halvorn
