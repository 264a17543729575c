#include "halvorn/scene/ScenePicking.h"

#include "halvorn/resource/CResourceManager.h"
#include "halvorn/scene/IScene.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace halvorn
{

namespace
{
// Objects only: what picking reads.
class CObjectsOnlyScene : public IScene
{
public:
    struct Object
    {
        ResourceId mesh;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
        bool visible;
    };
    int addSceneObject(ResourceId mesh, ResourceId, const glm::vec3& position, const glm::quat& rotation,
                       const glm::vec3& scale) override
    {
        objects.push_back({mesh, position, rotation, scale, true});
        return static_cast<int>(objects.size()) - 1;
    }
    int addSceneObject(ResourceId, const glm::vec3&, const glm::quat&, const glm::vec3&) override
    {
        return -1;
    }
    bool getSceneObject(int i, ResourceId& mesh, ResourceId& material, glm::vec3& position,
                        glm::quat& rotation, glm::vec3& scale, bool& visible) const override
    {
        if (i < 0 || i >= static_cast<int>(objects.size()))
        {
            return false;
        }
        mesh = objects[i].mesh, material = InvalidResourceId, position = objects[i].position,
        rotation = objects[i].rotation, scale = objects[i].scale, visible = objects[i].visible;
        return true;
    }
    void setSceneObject(int, ResourceId, ResourceId, const glm::vec3&, const glm::quat&, const glm::vec3&,
                        bool) override
    {
    }
    int addPointLight(const glm::vec3&, float, const glm::vec3&, float, bool) override { return 0; }
    bool getPointLight(int, glm::vec3&, float&, glm::vec3&, float&, bool&) const override { return false; }
    void setPointLight(int, const glm::vec3&, float, const glm::vec3&, float, bool) override {}
    int addDirectionalLight(const glm::vec3&, const glm::vec3&, float, bool) override { return 0; }
    bool getDirectionalLight(int, glm::vec3&, glm::vec3&, float&, bool&) const override { return false; }
    void setDirectionalLight(int, const glm::vec3&, const glm::vec3&, float, bool) override {}
    void setAmbientLight(const glm::vec3&, float) override {}
    bool getAmbientLight(glm::vec3&, float&) const override { return true; }
    void getVisibleObjects(ICamera&, ISceneQuery&) const override {}

    std::vector<Object> objects;
};
} // namespace

// The camera at the origin looks down -Z with a quarter turn of view; a square of side 1
// stands at 5 units, a larger one behind it at 10, a bar to the right turned edge on.
TEST(ScenePicking, TheNearestTriangleUnderThePointIsPicked)
{
    CResourceManager resources;
    const ResourceId square =
        resources.addMesh({-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0},
                          {0, 1, 2, 0, 2, 3}, {}, {}, EPrimitiveType::Triangles);
    CObjectsOnlyScene scene;
    scene.addSceneObject(square, 0, glm::vec3(0, 0, -5), glm::quat(1, 0, 0, 0), glm::vec3(1));
    scene.addSceneObject(square, 0, glm::vec3(0, 0, -10), glm::quat(1, 0, 0, 0), glm::vec3(8));
    // Turned a quarter about Y: seen edge on, then as wide as its scale along X.
    scene.addSceneObject(square, 0, glm::vec3(3, 0, -5), glm::quat(glm::vec3(0, 1.5707964f, 0)),
                         glm::vec3(1, 1, 1));
    const glm::mat4 view = glm::lookAt(glm::vec3(0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
    const glm::mat4 projection = glm::perspective(1.5707964f, 1.0f, 0.1f, 100.0f);
    const struct
    {
        const char* name;
        glm::vec2 point;
        int picked;
    } cases[] = {
        {"the near square", {0.0f, 0.0f}, 0},        {"the near square's corner", {0.09f, -0.09f}, 0},
        {"beside it, the far one", {0.2f, 0.2f}, 1}, {"beside both", {0.9f, -0.9f}, -1},
        {"the edge-on bar", {0.6f, 0.0f}, 2},        {"above the bar, past the far one", {0.6f, 0.3f}, -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(pickSceneObject(scene, resources, view, projection, c.point), c.picked) << c.name;
    }
    scene.objects[0].visible = false;
    EXPECT_EQ(pickSceneObject(scene, resources, view, projection, {0.0f, 0.0f}), 1) << "an invisible object";

    glm::vec3 low, high;
    ASSERT_TRUE(meshBounds(resources, square, low, high));
    EXPECT_EQ(low, glm::vec3(-0.5f, -0.5f, 0));
    EXPECT_EQ(high, glm::vec3(0.5f, 0.5f, 0));
}

} // namespace halvorn
