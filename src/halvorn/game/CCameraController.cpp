/*
 * Places a camera behind its object on each step and turns it towards a look point that trails a
 * spot ahead of the object. The look point and its speed carry over between steps. The camera is a
 * borrowed pointer, and detach clears it so that later steps do nothing.
 */
#include "halvorn/game/CCameraController.h"

#include "halvorn/game/CGameObject.h"
#include "halvorn/scene/IControllableCamera.h"

#include <glm/geometric.hpp>

namespace halvorn
{

namespace
{
constexpr float FollowDistance = 8.0f;
constexpr float AimDistance = 3.0f;
// Far from the aim the look point hurries, close to it it slows; in between it keeps
// its pace so that the speed does not flicker at one threshold.
constexpr float FarLookSpeed = 26.0f;
constexpr float NearLookSpeed = 20.0f;
constexpr float FarThreshold = 5.0f;
constexpr float NearThreshold = 2.0f;
constexpr float JumpDistance = 8.0f;
} // namespace

CCameraController::CCameraController(IControllableCamera* camera) : m_camera(camera) {}

void CCameraController::detach()
{
    AController::detach();
    m_camera = nullptr;
}

void CCameraController::act(CGameObject& object, float dt)
{
    if (m_camera == nullptr)
    {
        return;
    }
    const glm::vec3 position = object.getPosition();
    const glm::vec3 forward = object.getForward();
    // Only the horizontal part of the forward direction moves the camera. Its height follows at 95
    // percent plus 3, so an object at height 20 is seen from 22 and one at 60 from its own level.
    m_camera->setPosition(glm::vec3(position.x - FollowDistance * forward.x, 0.95f * position.y + 3.0f,
                                    position.z - FollowDistance * forward.z));

    const glm::vec3 aim = position + AimDistance * forward;
    if (m_firstUpdate)
    {
        m_lookPoint = aim;
        m_firstUpdate = false;
    }
    const float distance = glm::distance(aim, m_lookPoint);
    if (distance > FarThreshold)
    {
        m_lookSpeed = FarLookSpeed;
    }
    else if (distance < NearThreshold)
    {
        m_lookSpeed = NearLookSpeed;
    }
    const float step = m_lookSpeed * dt;
    // Snapping when the step covers the distance prevents overshoot and, for a step time that is
    // not negative, keeps a zero distance out of the division below.
    if (distance <= step || distance > JumpDistance)
    {
        m_lookPoint = aim;
    }
    else
    {
        m_lookPoint += (aim - m_lookPoint) / distance * step;
    }
    m_camera->lookAt(m_lookPoint, glm::vec3(0.0f, 1.0f, 0.0f));
}

} // namespace halvorn
