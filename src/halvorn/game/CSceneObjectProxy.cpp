/*
 * Gives one object a handle on its scene record. Each setter reads the whole record, changes one
 * field and writes it all back; destruction returns a pooled record to its pool.
 */
#include "halvorn/game/CSceneObjectProxy.h"

#include "halvorn/game/CSceneObjectPool.h"
#include "halvorn/scene/IScene.h"

namespace halvorn
{

// Linked needs both a scene and an index other than -1; otherwise setters change only the proxy's
// own fields.
CSceneObjectProxy::CSceneObjectProxy(IScene* scene, int index, CSceneObjectPool* pool)
    : m_linked(scene != nullptr && index != -1), m_scene(scene), m_index(index), m_pool(pool)
{
}

CSceneObjectProxy::~CSceneObjectProxy()
{
    if (m_pool != nullptr && m_linked)
    {
        m_pool->release(m_index);
    }
}

void CSceneObjectProxy::setPosition(const glm::vec3& position)
{
    pull();
    m_position = position;
    push();
}

void CSceneObjectProxy::setRotation(const glm::vec3& eulerAngles)
{
    pull();
    // glm builds the quaternion from pitch, yaw and roll in radians.
    m_rotation = glm::quat(eulerAngles);
    push();
}

void CSceneObjectProxy::setScale(const glm::vec3& scale)
{
    pull();
    m_scale = scale;
    push();
}

void CSceneObjectProxy::setVisible(bool visible)
{
    pull();
    m_visible = visible;
    push();
}

void CSceneObjectProxy::setMaterial(ResourceId material)
{
    pull();
    m_material = material;
    push();
}

// Refreshes the fields before a change, so that push() does not overwrite newer values in the
// scene with old copies.
void CSceneObjectProxy::pull()
{
    if (m_linked)
    {
        // A failed read leaves the fields as they were; the write-back goes ahead.
        m_scene->getSceneObject(m_index, m_mesh, m_material, m_position, m_rotation, m_scale, m_visible);
    }
}

void CSceneObjectProxy::push()
{
    if (m_linked)
    {
        m_scene->setSceneObject(m_index, m_mesh, m_material, m_position, m_rotation, m_scale, m_visible);
    }
}

} // namespace halvorn
