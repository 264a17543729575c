#pragma once

#include "halvorn/resource/ResourceId.h"

#include <glm/vec3.hpp>

#include <cstddef>
#include <memory>
#include <vector>

namespace halvorn
{

class CSceneObjectProxy;
class IScene;

// Scene objects for things that come and go (rounds, enemies, sparks, and every object
// of a game played again). A scene never deletes a record, so instead of adding one per
// new thing, the pool hides the record of a thing that is gone and hands it out again:
// the scene holds no more records than were ever shown at once. The pool must outlive
// every proxy it handed out.
class CSceneObjectPool
{
public:
    explicit CSceneObjectPool(IScene* scene);
    ~CSceneObjectPool();
    CSceneObjectPool(const CSceneObjectPool&) = delete;
    CSceneObjectPool& operator=(const CSceneObjectPool&) = delete;

    // A visible scene object with the mesh, material, position and scale and no
    // rotation, reusing a hidden one when there is one. Its proxy gives it back when
    // destroyed. An unlinked proxy when the pool has no scene.
    std::unique_ptr<CSceneObjectProxy> acquire(ResourceId mesh, ResourceId material,
                                               const glm::vec3& position, const glm::vec3& scale);

    // Scene objects the pool has added to the scene, in use or hidden.
    std::size_t getSceneObjectCount() const { return m_created; }
    std::size_t getFreeCount() const { return m_free.size(); }

private:
    friend class CSceneObjectProxy;
    // Hides the scene object and keeps its index for the next acquire.
    void release(int index);

    IScene* m_scene = nullptr;
    std::vector<int> m_free;
    std::size_t m_created = 0;
};

} // namespace halvorn
