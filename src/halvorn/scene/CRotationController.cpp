/*
 * Each update reads the object from the scene, multiplies a small turn onto its rotation and
 * writes it back. No angle is stored here, so a rotation set elsewhere between updates is carried
 * on from.
 */
#include "halvorn/scene/CRotationController.h"

#include "halvorn/scene/IScene.h"

#include <glm/gtc/quaternion.hpp>

namespace halvorn
{

CRotationController::CRotationController(int targetIndex, AnimationTarget kind, IScene* scene,
                                         const glm::vec3& angularVelocity)
    : m_targetIndex(targetIndex), m_kind(kind), m_scene(scene), m_angularVelocity(angularVelocity)
{
}

void CRotationController::update(float dt)
{
    if (m_kind != AnimationTarget::SceneObject || !m_scene)
    {
        return;
    }
    ResourceId mesh, material;
    glm::vec3 position, scale;
    glm::quat rotation;
    bool visible;
    if (!m_scene->getSceneObject(m_targetIndex, mesh, material, position, rotation, scale, visible))
    {
        return;
    }
    // The increment on the right: it turns the object about its own axes.
    const glm::quat increment(m_angularVelocity * dt);
    // The setter takes the whole object, so the other fields go back exactly as read and only the
    // rotation changes.
    m_scene->setSceneObject(m_targetIndex, mesh, material, position, rotation * increment, scale, visible);
}

} // namespace halvorn
