#pragma once

#include "halvorn/resource/ResourceId.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace halvorn
{

class CSceneObjectPool;
class IScene;

/// A write-through handle on one scene object: every setter re-reads the whole record,
/// changes its one field and writes the record back, so changes made to the record by
/// others are kept.
class CSceneObjectProxy
{
public:
    /// Unlinked (it only keeps its own fields) when scene is null or index is -1. A proxy
    /// from a pool hands its scene object back to the pool when it is destroyed.
    CSceneObjectProxy(IScene* scene, int index, CSceneObjectPool* pool = nullptr);
    ~CSceneObjectProxy();
    CSceneObjectProxy(const CSceneObjectProxy&) = delete;
    CSceneObjectProxy& operator=(const CSceneObjectProxy&) = delete;

    /// Moves the scene object.
    void setPosition(const glm::vec3& position);
    /// Euler angles in radians, turned into a quaternion as glm does.
    void setRotation(const glm::vec3& eulerAngles);
    /// Scales the scene object per axis.
    void setScale(const glm::vec3& scale);
    /// Shows or hides the scene object.
    void setVisible(bool visible);
    /// Draws the scene object with another material.
    void setMaterial(ResourceId material);

    /// Whether it writes through to a scene object.
    bool isLinked() const { return m_linked; }
    /// The scene object's index in its scene, or -1.
    int getIndex() const { return m_index; }

private:
    void pull();
    void push();

    ResourceId m_mesh = InvalidResourceId;
    ResourceId m_material = InvalidResourceId;
    glm::vec3 m_position{0.0f};
    glm::quat m_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_scale{0.0f};
    bool m_visible = true;
    bool m_linked = false;
    IScene* m_scene = nullptr;
    int m_index = -1;
    CSceneObjectPool* m_pool = nullptr;
};

} // namespace halvorn
