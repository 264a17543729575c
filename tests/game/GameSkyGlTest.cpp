#include "halvorn/scene/CSceneLoader.h"
#include "halvorn/scene/CameraLens.h"
#include "halvorn/scene/IAnimationController.h"
#include "support/DeferredRendererTestSupport.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

namespace halvorn
{

// The game's sky as the deferred renderer lights it: the world of play from data/, seen
// through the game's lens.

namespace
{
class GameSkyGlTest : public DeferredRendererGlTest
{
};

float largestChannelStep(const glm::vec4& a, const glm::vec4& b)
{
    const glm::vec3 step = glm::abs(glm::vec3(a) - glm::vec3(b));
    return std::max(step.r, std::max(step.g, step.b));
}

TEST_F(GameSkyGlTest, SunLightsTheSkyWithoutEdges)
{
    // A dome of flat facets takes one brightness per facet from the sun, and the facets'
    // outlines show in the sky as rectangles with hard edges. A smooth dome's light
    // changes by a small fraction of the sun from one pixel to the next.
    constexpr int Width = 160;
    constexpr int Height = 120;
    constexpr float LargestStep = 0.02f;
    std::vector<std::shared_ptr<IAnimationController>> animations;
    ASSERT_TRUE(CSceneLoader(m_resources.get()).load("data/world/game_1.json", m_scene.get(), animations));
    glm::vec3 travel(0.0f);
    glm::vec3 sunColor(0.0f);
    float sunIntensity = 0.0f;
    bool castsShadow = false;
    ASSERT_TRUE(m_scene->getDirectionalLight(0, travel, sunColor, sunIntensity, castsShadow));
    glm::vec3 ambientColor(0.0f);
    float ambientIntensity = 0.0f;
    ASSERT_TRUE(m_scene->getAmbientLight(ambientColor, ambientIntensity));

    // The inside of the dome faces the sun where the sunlight is heading: look that way
    // from the top of the flight band, high enough that nothing but sky is in view.
    const glm::vec3 eye(0.0f, 50.0f, 0.0f);
    const glm::vec3 ahead = glm::normalize(glm::vec3(travel.x, 0.0f, travel.z));
    const glm::vec3 target = eye + ahead + glm::vec3(0.0f, std::tan(glm::radians(30.0f)), 0.0f);
    const float aspect = static_cast<float>(Width) / static_cast<float>(Height);
    CStaticCamera camera(glm::lookAt(eye, target, glm::vec3(0.0f, 1.0f, 0.0f)),
                         glm::perspective(LensFieldOfView, aspect, LensNearPlane, LensFarPlane), eye);
    m_window->setSize(Width, Height);
    drawFrame(camera);

    const std::vector<glm::vec4> light = readTexture(*m_renderer->getLightTexture());
    ASSERT_EQ(light.size(), static_cast<std::size_t>(Width) * Height);
    auto at = [&](int x, int y) { return light[static_cast<std::size_t>(y) * Width + x]; };
    // The sun must reach much of the view, or there would be nothing to see.
    const float ambient = ambientColor.r * ambientIntensity;
    int sunlit = 0;
    float largest = 0.0f;
    for (int y = 0; y < Height; ++y)
    {
        for (int x = 0; x < Width; ++x)
        {
            sunlit += at(x, y).r > ambient + 0.1f * sunIntensity ? 1 : 0;
            if (x + 1 < Width)
            {
                largest = std::max(largest, largestChannelStep(at(x, y), at(x + 1, y)));
            }
            if (y + 1 < Height)
            {
                largest = std::max(largest, largestChannelStep(at(x, y), at(x, y + 1)));
            }
        }
    }
    EXPECT_GT(sunlit, Width * Height / 4);
    EXPECT_LT(largest, LargestStep);
}
} // namespace

} // namespace halvorn
