#pragma once

#include "halvorn/resource/ResourceId.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace halvorn
{

class ICamera;
class ISceneQuery;

/// The renderable content of one world: scene objects, point lights, directional
/// lights and one ambient light, addressed by index in order of addition. Records are
/// never removed, so an index stays valid for the life of the scene. Getters return
/// false and write nothing for an index out of range; setters then do nothing.
class IScene
{
public:
    virtual ~IScene() = default;
    /// The mesh must already have a GPU mesh: its bounding sphere sizes the object's bounds.
    virtual int addSceneObject(ResourceId mesh, ResourceId material, const glm::vec3& position,
                               const glm::quat& rotation, const glm::vec3& scale) = 0;
    /// Refers to a model resource; its bounds are the point at the position.
    virtual int addSceneObject(ResourceId model, const glm::vec3& position, const glm::quat& rotation,
                               const glm::vec3& scale) = 0;
    /// Copies the object's record out.
    virtual bool getSceneObject(int index, ResourceId& mesh, ResourceId& material, glm::vec3& position,
                                glm::quat& rotation, glm::vec3& scale, bool& visible) const = 0;
    /// Rewrites the whole record in the mesh-and-material form and recomputes its bounds.
    virtual void setSceneObject(int index, ResourceId mesh, ResourceId material, const glm::vec3& position,
                                const glm::quat& rotation, const glm::vec3& scale, bool visible) = 0;
    /// A point light: where it is, how far it reaches, its colour and strength, and
    /// whether it casts shadows (through a cube of depth maps). Returns its index.
    virtual int addPointLight(const glm::vec3& position, float radius, const glm::vec3& color,
                              float intensity, bool castsShadow) = 0;
    /// Copies the point light's record out.
    virtual bool getPointLight(int index, glm::vec3& position, float& radius, glm::vec3& color,
                               float& intensity, bool& castsShadow) const = 0;
    /// Rewrites the point light's record.
    virtual void setPointLight(int index, const glm::vec3& position, float radius, const glm::vec3& color,
                               float intensity, bool castsShadow) = 0;
    /// A light from far away, such as the sun: the direction it shines in, its colour
    /// and strength, and whether it casts shadows. Returns its index.
    virtual int addDirectionalLight(const glm::vec3& direction, const glm::vec3& color, float intensity,
                                    bool castsShadow) = 0;
    /// Copies the directional light's record out.
    virtual bool getDirectionalLight(int index, glm::vec3& direction, glm::vec3& color, float& intensity,
                                     bool& castsShadow) const = 0;
    /// Rewrites the directional light's record.
    virtual void setDirectionalLight(int index, const glm::vec3& direction, const glm::vec3& color,
                                     float intensity, bool castsShadow) = 0;
    /// The light every surface gets from all around.
    virtual void setAmbientLight(const glm::vec3& color, float intensity) = 0;
    /// Always true.
    virtual bool getAmbientLight(glm::vec3& color, float& intensity) const = 0;
    /// Fills the query with the visible objects and point lights inside the camera's
    /// frustum (all of them when culling is off) and every directional light, and
    /// stores the number of culled objects in the camera's settings.
    virtual void getVisibleObjects(ICamera& camera, ISceneQuery& query) const = 0;
};

} // namespace halvorn
