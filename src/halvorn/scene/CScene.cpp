/*
 * Stores scene records in three arrays and answers which of them a camera can see. Adding a record
 * returns its position in its array, and that index is the handle the getters and setters take; an
 * index out of range changes nothing. Writing a mesh object also refreshes its bounding sphere, so
 * the visibility query tests stored spheres and never touches the GPU meshes. The query reports
 * indices rather than records, and leaves the number of culled objects in the camera's settings.
 */
#include "halvorn/scene/CScene.h"

#include "halvorn/graphics/gl/CMesh.h"
#include "halvorn/graphics/gl/IGraphicsResourceManager.h"
#include "halvorn/scene/Frustum.h"
#include "halvorn/scene/FrustumCulling.h"
#include "halvorn/scene/ICamera.h"
#include "halvorn/scene/ISceneQuery.h"

#include <algorithm>
#include <cmath>

namespace halvorn
{

namespace
{
// With three records, 0 to 2 pass while -1 and 3 fail. The sign is tested before the cast, because
// a negative int turns into a huge unsigned value.
template <typename Record> bool inRange(const std::vector<Record>& records, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < records.size();
}

// Absolute values, so that a mirrored axis (negative scale) still bounds the mesh.
float largestScale(const glm::vec3& v)
{
    // A scale of (-3, 1, 2) gives 3.
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}
} // namespace

CScene::CScene(IGraphicsResourceManager* gpuResources) : m_gpuResources(gpuResources) {}

// The radius in the mesh's own units, before the object's scale is applied. It is 0 as well when
// the scene was built without a resource manager.
float CScene::meshRadius(ResourceId mesh) const
{
    // A mesh without a GPU mesh is a caller error; treating it as a point keeps the
    // object cullable instead of crashing.
    const CMesh* gpuMesh = m_gpuResources ? m_gpuResources->getMesh(mesh) : nullptr;
    return gpuMesh ? gpuMesh->getBoundingSphere().radius : 0.0f;
}

int CScene::addSceneObject(ResourceId mesh, ResourceId material, const glm::vec3& position,
                           const glm::quat& rotation, const glm::vec3& scale)
{
    // The empty record has to exist first: setSceneObject checks the index against the array size
    // and would otherwise drop the write.
    m_objects.emplace_back();
    const int index = static_cast<int>(m_objects.size()) - 1;
    setSceneObject(index, mesh, material, position, rotation, scale, true);
    return index;
}

int CScene::addSceneObject(ResourceId model, const glm::vec3& position, const glm::quat& rotation,
                           const glm::vec3& scale)
{
    // Filled in directly rather than through setSceneObject, which would reset the model id. Mesh
    // and material keep InvalidResourceId, and the object starts out visible by the record's
    // default.
    SceneObject object;
    object.model = model;
    object.position = position;
    object.rotation = rotation;
    object.scale = scale;
    object.boundsCentre = position;
    m_objects.push_back(object);
    return static_cast<int>(m_objects.size()) - 1;
}

bool CScene::getSceneObject(int index, ResourceId& mesh, ResourceId& material, glm::vec3& position,
                            glm::quat& rotation, glm::vec3& scale, bool& visible) const
{
    // On failure none of the output arguments is written, so they keep what the caller had in
    // them.
    if (!inRange(m_objects, index))
    {
        return false;
    }
    const SceneObject& object = m_objects[index];
    mesh = object.mesh;
    material = object.material;
    position = object.position;
    rotation = object.rotation;
    scale = object.scale;
    visible = object.visible;
    return true;
}

// Replaces the whole record. A caller that wants to change one value reads the others with
// getSceneObject and passes them back.
void CScene::setSceneObject(int index, ResourceId mesh, ResourceId material, const glm::vec3& position,
                            const glm::quat& rotation, const glm::vec3& scale, bool visible)
{
    if (!inRange(m_objects, index))
    {
        return;
    }
    SceneObject& object = m_objects[index];
    object.mesh = mesh;
    object.material = material;
    // From here on the object is drawn from its mesh and material ids, so a model id it held
    // before is dropped.
    object.model = InvalidResourceId;
    object.position = position;
    object.rotation = rotation;
    object.scale = scale;
    object.visible = visible;
    // The rotation is left out: the sphere sits on the object's origin, and the
    // largest scale bounds every rotated vertex anyway.
    object.boundsCentre = position;
    // A mesh radius of 2 with a scale of (1, -3, 2) gives 6. The result is stored, so a mesh whose
    // radius changes later affects this object only when its record is written again.
    object.boundsRadius = meshRadius(mesh) * largestScale(scale);
}

int CScene::addPointLight(const glm::vec3& position, float radius, const glm::vec3& color, float intensity,
                          bool castsShadow)
{
    // The values are matched to the fields by position, so this list has to follow the order of
    // declaration in PointLight.
    m_pointLights.push_back({position, radius, color, intensity, castsShadow});
    return static_cast<int>(m_pointLights.size()) - 1;
}

bool CScene::getPointLight(int index, glm::vec3& position, float& radius, glm::vec3& color, float& intensity,
                           bool& castsShadow) const
{
    if (!inRange(m_pointLights, index))
    {
        return false;
    }
    const PointLight& light = m_pointLights[index];
    position = light.position;
    radius = light.radius;
    color = light.color;
    intensity = light.intensity;
    castsShadow = light.castsShadow;
    return true;
}

void CScene::setPointLight(int index, const glm::vec3& position, float radius, const glm::vec3& color,
                           float intensity, bool castsShadow)
{
    if (inRange(m_pointLights, index))
    {
        // The whole light is replaced; an index out of range is ignored without a message.
        m_pointLights[index] = {position, radius, color, intensity, castsShadow};
    }
}

int CScene::addDirectionalLight(const glm::vec3& direction, const glm::vec3& color, float intensity,
                                bool castsShadow)
{
    // Matched by position to the fields of DirectionalLight; the direction is stored as given,
    // without normalising it.
    m_directionalLights.push_back({direction, color, intensity, castsShadow});
    return static_cast<int>(m_directionalLights.size()) - 1;
}

bool CScene::getDirectionalLight(int index, glm::vec3& direction, glm::vec3& color, float& intensity,
                                 bool& castsShadow) const
{
    if (!inRange(m_directionalLights, index))
    {
        return false;
    }
    const DirectionalLight& light = m_directionalLights[index];
    direction = light.direction;
    color = light.color;
    intensity = light.intensity;
    castsShadow = light.castsShadow;
    return true;
}

void CScene::setDirectionalLight(int index, const glm::vec3& direction, const glm::vec3& color,
                                 float intensity, bool castsShadow)
{
    if (inRange(m_directionalLights, index))
    {
        m_directionalLights[index] = {direction, color, intensity, castsShadow};
    }
}

void CScene::setAmbientLight(const glm::vec3& color, float intensity)
{
    m_ambientColor = color;
    m_ambientIntensity = intensity;
}

// There is one ambient light and it has a value from construction on, so this returns true even if
// nobody has set it.
bool CScene::getAmbientLight(glm::vec3& color, float& intensity) const
{
    color = m_ambientColor;
    intensity = m_ambientIntensity;
    return true;
}

void CScene::getVisibleObjects(ICamera& camera, ISceneQuery& query) const
{
    // Read once, so that objects and lights in one query are treated by the same setting.
    const bool culling = isFrustumCullingEnabled();
    // Projection times view takes world-space points to clip space, which suits the spheres below:
    // they are kept in world space.
    const Frustum frustum = makeFrustum(camera.getProjection() * camera.getView());
    // Renderers hold the camera read-only; the count is written through that view.
    const CameraSettings& settings = static_cast<const ICamera&>(camera).getSettings();
    // The count starts again with each query and so describes the latest one only.
    settings.culledObjects = 0;

    for (std::size_t i = 0; i < m_objects.size(); ++i)
    {
        const SceneObject& object = m_objects[i];
        // Hidden objects are neither reported nor counted as culled.
        if (!object.visible)
        {
            continue;
        }
        // With culling off, the sphere test is skipped, each visible object is reported and the
        // count stays 0.
        if (!culling || sphereInFrustum(frustum, object.boundsCentre, object.boundsRadius))
        {
            query.addObject(static_cast<int>(i));
        }
        else
        {
            ++settings.culledObjects;
        }
    }
    for (std::size_t i = 0; i < m_pointLights.size(); ++i)
    {
        const PointLight& light = m_pointLights[i];
        // The light's reach serves as its bounding sphere. A light left out here does not add to
        // the culled count, which is for objects alone.
        if (!culling || sphereInFrustum(frustum, light.position, light.radius))
        {
            query.addPointLight(static_cast<int>(i));
        }
    }
    // A directional light has no position to test, so each one is reported whatever the camera
    // sees.
    for (std::size_t i = 0; i < m_directionalLights.size(); ++i)
    {
        query.addDirectionalLight(static_cast<int>(i));
    }
}

bool CScene::getBounds(int index, glm::vec3& centre, float& radius) const
{
    if (!inRange(m_objects, index))
    {
        return false;
    }
    // Hands out the sphere as stored at the last write; nothing is recomputed here.
    centre = m_objects[index].boundsCentre;
    radius = m_objects[index].boundsRadius;
    return true;
}

} // namespace halvorn
