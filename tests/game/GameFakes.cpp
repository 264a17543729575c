/*
 * Backs the game tests with in-memory scenes: a scene object is a record in a vector, and its
 * handle is the index of that record. The graphics system owns the scenes it creates and gives
 * callers raw pointers, which stay good until destroyScene frees them.
 */
#include "GameFakes.h"

#include <algorithm>

namespace halvorn
{

int FakeScene::addSceneObject(ResourceId mesh, ResourceId material, const glm::vec3& position,
                              const glm::quat& rotation, const glm::vec3& scale)
{
    m_objects.push_back(Object{mesh, material, position, rotation, scale, true});
    // The first record gets index 0, the third index 2; no method here removes a record, so an
    // index stays valid as long as its scene.
    return static_cast<int>(m_objects.size() - 1);
}

int FakeScene::addSceneObject(ResourceId, const glm::vec3& position, const glm::quat& rotation,
                              const glm::vec3& scale)
{
    return addSceneObject(InvalidResourceId, InvalidResourceId, position, rotation, scale);
}

bool FakeScene::getSceneObject(int index, ResourceId& mesh, ResourceId& material, glm::vec3& position,
                               glm::quat& rotation, glm::vec3& scale, bool& visible) const
{
    if (index < 0 || index >= static_cast<int>(m_objects.size()))
    {
        return false;
    }
    const Object& object = m_objects[index];
    mesh = object.mesh;
    material = object.material;
    position = object.position;
    rotation = object.rotation;
    scale = object.scale;
    visible = object.visible;
    return true;
}

void FakeScene::setSceneObject(int index, ResourceId mesh, ResourceId material, const glm::vec3& position,
                               const glm::quat& rotation, const glm::vec3& scale, bool visible)
{
    // Counted before the range check, so a write to an index that does not exist counts too but
    // changes nothing.
    ++m_writes;
    if (index >= 0 && index < static_cast<int>(m_objects.size()))
    {
        m_objects[index] = Object{mesh, material, position, rotation, scale, visible};
    }
}

void FakeGraphicsSystem::destroyScene(IScene* scene)
{
    m_scenes.erase(std::remove_if(m_scenes.begin(), m_scenes.end(),
                                  [scene](const std::unique_ptr<FakeScene>& owned) { return owned.get() == scene; }),
                   m_scenes.end());
    // Forgets the active scene only if it was the one destroyed, so the pointer does not outlive
    // its scene.
    m_activeScene = m_activeScene == scene ? nullptr : m_activeScene;
}

IScene* FakeGraphicsSystem::createScene()
{
    m_scenes.push_back(std::make_unique<FakeScene>());
    return m_scenes.back().get();
}

} // namespace halvorn
