#include "halvorn/scene/AnimationTargetAccess.h"

#include "halvorn/scene/IScene.h"

namespace halvorn
{

void moveAnimationTarget(IScene& scene, AnimationTarget kind, int index, const glm::vec3& offset)
{
    glm::vec3 position;
    if (kind == AnimationTarget::SceneObject)
    {
        ResourceId mesh, material;
        glm::quat rotation;
        glm::vec3 scale;
        bool visible;
        if (scene.getSceneObject(index, mesh, material, position, rotation, scale, visible))
        {
            scene.setSceneObject(index, mesh, material, position + offset, rotation, scale, visible);
        }
        return;
    }
    float radius, intensity;
    glm::vec3 color;
    bool castsShadow;
    if (scene.getPointLight(index, position, radius, color, intensity, castsShadow))
    {
        scene.setPointLight(index, position + offset, radius, color, intensity, castsShadow);
    }
}

} // namespace halvorn
