/*
 * Lends out scene records through proxies and takes them back for reuse. acquire() prefers a free
 * index and adds a record only when none is left; a proxy's destructor calls release(), which
 * hides the record and frees its index.
 */
#include "halvorn/game/CSceneObjectPool.h"

#include "halvorn/game/CSceneObjectProxy.h"
#include "halvorn/scene/IScene.h"

#include <glm/gtc/quaternion.hpp>

namespace halvorn
{

namespace
{
const glm::quat NoRotation(1.0f, 0.0f, 0.0f, 0.0f);
} // namespace

CSceneObjectPool::CSceneObjectPool(IScene* scene) : m_scene(scene) {}

CSceneObjectPool::~CSceneObjectPool() = default;

std::unique_ptr<CSceneObjectProxy> CSceneObjectPool::acquire(ResourceId mesh, ResourceId material,
                                                             const glm::vec3& position,
                                                             const glm::vec3& scale)
{
    if (m_scene == nullptr)
    {
        // This proxy gets no pool, so it never calls release(), which uses m_scene unchecked.
        return std::make_unique<CSceneObjectProxy>(nullptr, -1);
    }
    int index = -1;
    if (m_free.empty())
    {
        index = m_scene->addSceneObject(mesh, material, position, NoRotation, scale);
        ++m_created;
    }
    else
    {
        index = m_free.back();
        m_free.pop_back();
        // Overwrites everything the previous user left and makes the hidden record visible again.
        m_scene->setSceneObject(index, mesh, material, position, NoRotation, scale, true);
    }
    return std::make_unique<CSceneObjectProxy>(m_scene, index, this);
}

void CSceneObjectPool::release(int index)
{
    ResourceId mesh = InvalidResourceId;
    ResourceId material = InvalidResourceId;
    glm::vec3 position(0.0f);
    glm::quat rotation = NoRotation;
    glm::vec3 scale(0.0f);
    bool visible = false;
    // The record is read first because setSceneObject() writes all fields, and only visibility
    // should change. If the read fails, the index is not offered again.
    if (m_scene->getSceneObject(index, mesh, material, position, rotation, scale, visible))
    {
        m_scene->setSceneObject(index, mesh, material, position, rotation, scale, false);
        m_free.push_back(index);
    }
}

} // namespace halvorn
