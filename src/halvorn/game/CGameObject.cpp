/*
 * Keeps an object's position, rotation and scale in one place and passes them on to its collision
 * body and scene object. Setters only store values and raise m_changed; update runs the
 * controllers first and then pushes, so what they change arrives in the same call. The body is
 * borrowed from the collision system, while the scene proxy is owned here.
 */
#include "halvorn/game/CGameObject.h"

#include "halvorn/game/CCollisionBody.h"
#include "halvorn/game/CSceneObjectProxy.h"
#include "halvorn/game/IController.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace halvorn
{

CGameObject::CGameObject() = default;

CGameObject::~CGameObject()
{
    // A controller shared elsewhere must not keep pointing at a deleted object.
    for (const auto& controller : m_controllers)
    {
        controller->detach();
    }
}

void CGameObject::addController(std::shared_ptr<IController> controller)
{
    if (!controller)
    {
        return;
    }
    controller->attach(this);
    m_controllers.push_back(std::move(controller));
}

void CGameObject::setPosition(const glm::vec3& position)
{
    m_position = position;
    m_changed = true;
}

void CGameObject::jumpTo(const glm::vec3& position)
{
    setPosition(position);
    m_jumped = true;
}

void CGameObject::setRotation(const glm::vec3& rotation)
{
    m_rotation = rotation;
    // glm's Euler quaternion is Rz * Ry * Rx, the rotation the scene object receives.
    m_forward = glm::quat(rotation) * glm::vec3(0.0f, 0.0f, 1.0f);
    m_changed = true;
}

glm::vec3 CGameObject::rotationFacing(const glm::vec3& direction)
{
    // forward = Ry(y) * Rx(x) * (0, 0, 1) = (sin y cos x, -sin x, cos y cos x).
    const glm::vec3 d = glm::normalize(direction);
    // Clamped because rounding in normalize can leave d.y just past 1, where asin gives NaN.
    // Straight up, (0, 1, 0), yields about (-1.57, 0, 0). The direction must have a length.
    return glm::vec3(-std::asin(glm::clamp(d.y, -1.0f, 1.0f)), std::atan2(d.x, d.z), 0.0f);
}

void CGameObject::setScale(const glm::vec3& scale)
{
    m_scale = scale;
    m_changed = true;
}

void CGameObject::setBody(CCollisionBody* body)
{
    if (body == m_body)
    {
        return;
    }
    m_body = body;
    if (m_body)
    {
        m_body->setHalfExtents(m_scale);
        m_body->setCentre(m_position);
    }
}

void CGameObject::setSceneProxy(std::unique_ptr<CSceneObjectProxy> proxy)
{
    m_sceneObject = std::move(proxy);
}

void CGameObject::remove()
{
    m_removed = true;
    if (m_sceneObject)
    {
        m_sceneObject->setVisible(false);
    }
    if (m_body)
    {
        m_body->markRemoved();
        // The system deletes the body in its next pass.
        m_body = nullptr;
    }
}

void CGameObject::update(float dt)
{
    for (std::size_t i = 0; i < m_controllers.size(); ++i)
    {
        // Indexed rather than by iterator, so a controller that adds another to this object during
        // its update does not invalidate the loop; the new one runs in the same pass.
        m_controllers[i]->update(dt);
    }
    if (m_changed)
    {
        pushTransform();
    }
}

void CGameObject::pushTransform()
{
    if (m_sceneObject)
    {
        m_sceneObject->setPosition(m_position);
        m_sceneObject->setRotation(m_rotation);
        m_sceneObject->setScale(m_scale);
    }
    if (m_body)
    {
        if (m_jumped)
        {
            m_body->setCentre(m_position);
        }
        else
        {
            m_body->moveCentre(m_position);
        }
        m_body->setHalfExtents(m_scale);
    }
    // A jump is good for one push; after that, moves are swept again.
    m_jumped = false;
}

} // namespace halvorn
