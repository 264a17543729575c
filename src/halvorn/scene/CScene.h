/*
 * Declares a scene that keeps objects, point lights and directional lights in separate arrays
 * addressed by index, with a single ambient light beside them. Each kind counts from 0 on its own,
 * so an index means nothing without its kind. Records can be added and overwritten but not
 * removed, which keeps an index valid for the life of the scene. A visibility query walks the
 * arrays and passes indices on, to be looked up through the getters.
 */
#pragma once

#include "halvorn/scene/IScene.h"

#include <vector>

namespace halvorn
{

class IGraphicsResourceManager;

// Records in plain arrays; each object's bounding sphere is recomputed whenever its
// record is written, from the GPU mesh's radius and the object's largest scale.
class CScene : public IScene
{
public:
    // The GPU resource manager is not owned; it must outlive the scene.
    explicit CScene(IGraphicsResourceManager* gpuResources);

    int addSceneObject(ResourceId mesh, ResourceId material, const glm::vec3& position,
                       const glm::quat& rotation, const glm::vec3& scale) override;
    int addSceneObject(ResourceId model, const glm::vec3& position, const glm::quat& rotation,
                       const glm::vec3& scale) override;
    // Returns false for an index out of range and then leaves the output arguments alone; the
    // light getters do the same.
    bool getSceneObject(int index, ResourceId& mesh, ResourceId& material, glm::vec3& position,
                        glm::quat& rotation, glm::vec3& scale, bool& visible) const override;
    void setSceneObject(int index, ResourceId mesh, ResourceId material, const glm::vec3& position,
                        const glm::quat& rotation, const glm::vec3& scale, bool visible) override;
    int addPointLight(const glm::vec3& position, float radius, const glm::vec3& color, float intensity,
                      bool castsShadow) override;
    bool getPointLight(int index, glm::vec3& position, float& radius, glm::vec3& color, float& intensity,
                       bool& castsShadow) const override;
    void setPointLight(int index, const glm::vec3& position, float radius, const glm::vec3& color,
                       float intensity, bool castsShadow) override;
    int addDirectionalLight(const glm::vec3& direction, const glm::vec3& color, float intensity,
                            bool castsShadow) override;
    bool getDirectionalLight(int index, glm::vec3& direction, glm::vec3& color, float& intensity,
                             bool& castsShadow) const override;
    void setDirectionalLight(int index, const glm::vec3& direction, const glm::vec3& color, float intensity,
                             bool castsShadow) override;
    void setAmbientLight(const glm::vec3& color, float intensity) override;
    bool getAmbientLight(glm::vec3& color, float& intensity) const override;
    // Not const in the camera, yet the only thing written to it is the count of culled objects.
    void getVisibleObjects(ICamera& camera, ISceneQuery& query) const override;

    // The world-space bounding sphere of an object; false for an index out of range.
    bool getBounds(int index, glm::vec3& centre, float& radius) const;

private:
    // Describes either a mesh with its material or a whole model; the ids of the other form stay
    // InvalidResourceId.
    struct SceneObject
    {
        ResourceId mesh = InvalidResourceId;
        ResourceId material = InvalidResourceId;
        ResourceId model = InvalidResourceId;
        glm::vec3 position{0.0f};
        // The identity rotation: the first number is w, followed by x, y and z.
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        bool visible = true;
        // Centre and radius are derived from the other fields. Code that changes position, scale
        // or mesh has to update them too, or culling works with an old sphere.
        glm::vec3 boundsCentre{0.0f};
        float boundsRadius = 0.0f;
    };
    // Built from brace lists in the source file, so reordering these fields means reordering those
    // lists.
    struct PointLight
    {
        glm::vec3 position{0.0f};
        // In world units, as it is also the radius of the sphere tested against the frustum.
        float radius = 0.0f;
        glm::vec3 color{1.0f};
        float intensity = 0.0f;
        bool castsShadow = false;
    };
    struct DirectionalLight
    {
        glm::vec3 direction{0.0f};
        glm::vec3 color{1.0f};
        float intensity = 0.0f;
        bool castsShadow = false;
    };

    float meshRadius(ResourceId mesh) const;

    glm::vec3 m_ambientColor{1.0f};
    // Zero, so a new scene has no ambient light until one is set.
    float m_ambientIntensity = 0.0f;
    // An element's position is the index callers hold; erasing or sorting would make their indices
    // point at other records.
    std::vector<SceneObject> m_objects;
    std::vector<PointLight> m_pointLights;
    std::vector<DirectionalLight> m_directionalLights;
    // May be null, in which case mesh objects get a bounding radius of 0.
    IGraphicsResourceManager* m_gpuResources = nullptr;
};

} // namespace halvorn
