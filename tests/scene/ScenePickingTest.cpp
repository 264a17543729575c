#include "halvorn/scene/ScenePicking.h"

#include "halvorn/resource/CResourceManager.h"
#include "support/CRecordingScene.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace halvorn
{

// The camera at the origin looks down -Z with a quarter turn of view; a square of side 1
// stands at 5 units, a larger one behind it at 10, a bar to the right turned edge on.
TEST(ScenePicking, TheNearestTriangleUnderThePointIsPicked)
{
    CResourceManager resources;
    const ResourceId square =
        resources.addMesh({-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0},
                          {0, 1, 2, 0, 2, 3}, {}, {}, EPrimitiveType::Triangles);
    CRecordingScene scene;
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
    scene.m_objects[0].visible = false;
    EXPECT_EQ(pickSceneObject(scene, resources, view, projection, {0.0f, 0.0f}), 1) << "an invisible object";

    glm::vec3 low, high;
    ASSERT_TRUE(meshBounds(resources, square, low, high));
    EXPECT_EQ(low, glm::vec3(-0.5f, -0.5f, 0));
    EXPECT_EQ(high, glm::vec3(0.5f, 0.5f, 0));
}

} // namespace halvorn
