#include "halvorn/scene/AnimationTargetAccess.h"

#include "halvorn/scene/IScene.h"

#include <cmath>

namespace halvorn
{

namespace
{
// A step that would take a position past the float range (a huge swing far from the origin)
// is not taken: an infinite position turns into NaN in every transform that uses it.
bool isFinite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

void moveAnimationTarget(IScene& scene, AnimationTarget kind, int index, const glm::vec3& offset)
{
    glm::vec3 position;
    if (kind == AnimationTarget::SceneObject)
    {
        ResourceId mesh, material;
        glm::quat rotation;
        glm::vec3 scale;
        bool visible;
        if (scene.getSceneObject(index, mesh, material, position, rotation, scale, visible) &&
            isFinite(position + offset))
        {
            scene.setSceneObject(index, mesh, material, position + offset, rotation, scale, visible);
        }
        return;
    }
    float radius, intensity;
    glm::vec3 color;
    bool castsShadow;
    if (scene.getPointLight(index, position, radius, color, intensity, castsShadow) && isFinite(position + offset))
    {
        scene.setPointLight(index, position + offset, radius, color, intensity, castsShadow);
    }
}

} // namespace halvorn
