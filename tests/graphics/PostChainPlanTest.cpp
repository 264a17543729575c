// Which passes the post chain runs for a set of camera settings, without GL: a switched-off
// effect runs nothing (no copy in its place), nor does the first pass without anti-aliasing,
// fog and depth of field; vignette, bloom and tone mapping always run, unless the display
// shows the god-ray mask, where the chain ends.

#include "halvorn/graphics/PostChainPlan.h"
#include "halvorn/scene/CameraSettings.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace halvorn
{

namespace
{
struct PlanCase
{
    const char* name;
    bool fxaa;
    bool depthOfField;
    bool godRays;
    bool lensFlare;
    bool celShading;
    int fogType;
    EDisplayMode displayMode;
    bool toneMappingLoaded;
    std::vector<std::string> passes;
};

// The case's name, not its bytes, in --gtest_list_tests and failure messages.
void PrintTo(const PlanCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::vector<std::string> Blur = {"depth of field downsample", "depth of field horizontal blur",
                                       "depth of field vertical blur"};
const std::vector<std::string> Rays = {"god-ray mask", "god rays", "god rays", "god rays"};
const std::vector<std::string> Bloom = {"vignette", "bloom bright parts", "bloom glow"};
const std::vector<std::string> Flare = {"lens flare source", "lens flare ghosts", "lens flare softening"};

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

constexpr EDisplayMode Final = EDisplayMode::FinalImage;
constexpr EDisplayMode Mask = EDisplayMode::GodRayMask;

const PlanCase PlanCases[] = {
    {"AllOff", false, false, false, false, false, 0, Final, true, join({Bloom, {"tone mapping"}})},
    {"AllOffWithFog", false, false, false, false, false, 1, Final, true,
     join({{"fog"}, Bloom, {"tone mapping"}})},
    {"FogTypeOutsideTheModelsIsNone", false, false, false, false, false, 7, Final, true,
     join({Bloom, {"tone mapping"}})},
    {"AllOn", true, true, true, true, true, 2, Final, true,
     join({Blur, {"anti-aliasing, fog and depth of field"}, Rays, Bloom, Flare, {"tone mapping", "cel shading"}})},
    {"AntiAliasingOnly", true, false, false, false, false, 0, Final, true,
     join({{"anti-aliasing"}, Bloom, {"tone mapping"}})},
    {"DepthOfFieldOnly", false, true, false, false, false, 0, Final, true,
     join({Blur, {"depth of field"}, Bloom, {"tone mapping"}})},
    {"GodRaysAndCelShading", false, false, true, false, true, 0, Final, true,
     join({Rays, Bloom, {"tone mapping", "cel shading"}})},
    {"LensFlareOnly", false, false, false, true, false, 0, Final, true, join({Bloom, Flare, {"tone mapping"}})},
    {"WithoutToneMappingTheImageIsComposed", false, false, false, false, false, 0, Final, false,
     join({Bloom, {"composition"}})},
    // The mask is drawn whether god rays are on or not, after what comes before it.
    {"MaskEndsTheChain", false, false, false, true, true, 0, Mask, true, {"god-ray mask"}},
    {"MaskAfterTheFirstPass", true, true, true, true, true, 3, Mask, true,
     join({Blur, {"anti-aliasing, fog and depth of field"}, {"god-ray mask"}})},
};

class PostChainPlanTest : public ::testing::TestWithParam<PlanCase>
{
};

TEST_P(PostChainPlanTest, SettingsChooseThePasses)
{
    const PlanCase& c = GetParam();
    CameraSettings settings;
    settings.fxaa = c.fxaa;
    settings.depthOfField = c.depthOfField;
    settings.godRays = c.godRays;
    settings.lensFlare = c.lensFlare;
    settings.celShading = c.celShading;
    settings.fogType = c.fogType;
    settings.displayMode = c.displayMode;
    std::vector<std::string> names;
    for (const char* name : planPostChain(settings, c.toneMappingLoaded).passNames())
    {
        names.emplace_back(name);
    }
    EXPECT_EQ(names, c.passes);
}

INSTANTIATE_TEST_SUITE_P(Settings, PostChainPlanTest, ::testing::ValuesIn(PlanCases),
                         [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

TEST(PostChainPlan, FogModelsOutsideZeroToThreeAreNone)
{
    for (const auto& [fogType, model] : std::vector<std::pair<int, int>>{{0, 0}, {3, 3}, {4, 0}, {-1, 0}})
    {
        EXPECT_EQ(fogModelOf(fogType), model) << fogType;
    }
}
} // namespace

} // namespace halvorn
