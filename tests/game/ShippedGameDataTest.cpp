#include "GameFakes.h"

#include "halvorn/resource/IResourceManager.h"
#include "halvorn/resource/ResourceManagerFactory.h"
#include "halvorn/scene/CSceneLoader.h"
#include "halvorn/scene/IAnimationController.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <string>

namespace halvorn
{

// The game's generated content, as the program reads it.

TEST(ShippedGameDataTest, EveryWorldLoadsCompletely)
{
    // The gameplay state ignores a failed load of its world, so only this notices one.
    auto resources = createResourceManager();
    for (const char* world : {"data/world/load_1.json", "data/world/intro_1.json", "data/world/game_1.json",
                              "data/world/win.json", "data/world/lose.json"})
    {
        FakeScene scene;
        std::vector<std::shared_ptr<IAnimationController>> animations;
        EXPECT_TRUE(CSceneLoader(resources.get()).load(world, &scene, animations)) << world;
        EXPECT_GT(scene.m_objects.size(), 0u) << world;
        EXPECT_GT(scene.m_lights, 0) << world;
    }
}

TEST(ShippedGameDataTest, SolidMeshesFaceOutwards)
{
    // Back faces are culled, so a solid wound inside out would vanish: its enclosed
    // volume, summed from its triangles, must be positive.
    auto resources = createResourceManager();
    for (const char* name :
         {"bullet", "ship_2", "enemy", "mothership", "piramyde", "ring_animation", "game_obelisk",
          "game_pylon", "game_beacon", "game_rock_1", "game_rock_2", "game_rail", "text_loading",
          "text_title", "text_press_enter", "text_you_win", "text_game_over"})
    {
        const std::string path = std::string("data/mesh/") + name + ".obj";
        const ResourceId mesh = resources->loadMesh(path);
        ASSERT_NE(mesh, InvalidResourceId) << path;
        std::vector<float> positions;
        std::vector<std::uint32_t> indices;
        std::vector<float> normals;
        std::vector<float> uvs;
        EPrimitiveType primitive = EPrimitiveType::Undefined;
        ASSERT_TRUE(resources->getMesh(mesh, positions, indices, normals, uvs, primitive)) << path;
        auto vertex = [&](std::uint32_t i)
        { return glm::vec3(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]); };
        double volume = 0.0;
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
        {
            volume +=
                glm::dot(vertex(indices[t]), glm::cross(vertex(indices[t + 1]), vertex(indices[t + 2])));
        }
        EXPECT_GT(volume, 0.0) << path;
    }
}

} // namespace halvorn
