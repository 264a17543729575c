/*
 * Draws small scenes with the deferred renderer in a real GL context and reads its textures,
 * counters and window pixels back. A typical test fills the scene, makes a camera, draws a frame
 * and compares light or G-buffer values with ones worked out by hand. The helpers that read a
 * texture see the latest frame, so a test that compares two frames must keep the first one's
 * values before it draws the second. Parameterised suites repeat the checks for shadows, the depth
 * copy and missing files.
 */
#include "support/CPassRecorder.h"
#include "support/DeferredRendererTestSupport.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <unistd.h>

namespace halvorn
{

namespace
{
// Adds nothing to the shared fixture; it only gives the tests that take no parameter a suite name
// of their own.
class CDeferredRendererTest : public DeferredRendererGlTest
{
};

bool isFinite(const glm::vec4& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

TEST_F(CDeferredRendererTest, WithoutLightsEveryLightBufferPixelHoldsTheAmbientTerm)
{
    addFloor();
    m_scene->setAmbientLight(glm::vec3(0.2f, 0.4f, 0.6f), 0.5f);
    auto camera = makeCamera(glm::vec3(0.0f, 5.0f, 5.0f), glm::vec3(0.0f));
    drawFrame(*camera);

    for (const glm::vec4& pixel : readTexture(*m_renderer->getLightTexture()))
    {
        // The ambient term is colour times intensity: 0.2, 0.4 and 0.6 times 0.5 give 0.1, 0.2 and
        // 0.3. It holds for pixels off the floor as well.
        ASSERT_NEAR(pixel.r, 0.1f, 1e-3f);
        ASSERT_NEAR(pixel.g, 0.2f, 1e-3f);
        ASSERT_NEAR(pixel.b, 0.3f, 1e-3f);
        ASSERT_NEAR(pixel.a, 1.0f, 1e-3f);
    }
}

// Materials without alpha are drawn by the geometry program's opaque variant, the others
// by the one that tests alpha; a texel cut out leaves the G-buffer as it was cleared.
TEST_F(CDeferredRendererTest, OnlyTexelsCutOutByAlphaStayOutOfTheGBuffer)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> base; // RGB, or RGBA with 4 values
        std::vector<std::uint8_t> alpha; // empty: no alpha image
        bool cutOut;
    };
    const Case cases[] = {
        {"no alpha", {200, 100, 50}, {}, false},
        {"alpha image of 255", {200, 100, 50}, {255}, false},
        {"alpha image of 0", {200, 100, 50}, {0}, true},
        {"base alpha of 255", {200, 100, 50, 255}, {}, false},
        {"base alpha of 0", {200, 100, 50, 0}, {}, true},
    };
    auto camera = makeCamera(glm::vec3(0.0f, 0.0f, 3.0f), glm::vec3(0.0f));
    for (const Case& c : cases)
    {
        // A fresh scene for each case, or the boxes of earlier cases would still stand at the same
        // place and fill the pixel that is read.
        m_scene = std::make_unique<CScene>(m_gpu.get());
        // The number of values is the number of channels, as the image is a single texel: 3 for
        // RGB and 4 for RGBA.
        const auto channels = static_cast<unsigned>(c.base.size());
        const ResourceId alpha =
            c.alpha.empty() ? InvalidResourceId : m_resources->addImage(c.alpha, 1, 1, 1);
        const ResourceId material =
            m_resources->addMaterial(m_resources->addImage(c.base, 1, 1, channels), InvalidResourceId,
                                     InvalidResourceId, InvalidResourceId, alpha);
        m_scene->addSceneObject(m_box, material, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                glm::vec3(1.0f));
        drawFrame(*camera);
        const CTexture& diffuse = *m_renderer->getDiffuseGlowTexture();
        // The texel in the middle of the texture: half the rows down, then half a row along. The
        // camera looks straight at the box, so the box covers it.
        const glm::vec4 centre = readTexture(diffuse)[static_cast<std::size_t>(diffuse.getHeight() / 2) *
                                                          diffuse.getWidth() +
                                                      diffuse.getWidth() / 2];
        // A drawn texel holds the base colour, 200 / 255 = 0.78 in red and 50 / 255 = 0.2 in blue.
        // A cut-out one keeps the 0 of the clear.
        EXPECT_NEAR(centre.r, c.cutOut ? 0.0f : 200.0f / 255.0f, 0.01f) << c.name;
        EXPECT_NEAR(centre.b, c.cutOut ? 0.0f : 50.0f / 255.0f, 0.01f) << c.name;
    }
}

TEST_F(CDeferredRendererTest, FactorsMultiplyTheImagesInTheGBuffer)
{
    MaterialResource material;
    material.base = m_resources->addImage({200, 100, 50}, 1, 1, 3);
    material.specular = m_resources->addImage({200}, 1, 1, 1);
    material.glow = m_resources->addImage({100}, 1, 1, 1);
    auto camera = makeCamera(glm::vec3(0.0f, 0.0f, 3.0f), glm::vec3(0.0f));
    const auto centreOf = [](const CTexture& texture)
    {
        return readTexture(texture)[static_cast<std::size_t>(texture.getHeight() / 2) * texture.getWidth() +
                                    texture.getWidth() / 2];
    };
    // The pass without factors comes first and shows that the default factors leave the images
    // unchanged.
    for (const bool withFactors : {false, true})
    {
        if (withFactors)
        {
            // The products stay below 1, so a target that clamps could not hide a wrong one. Base
            // 200, 100, 50 becomes 100, 100, 100, the glow of 100 becomes 200 and the specular
            // value of 200 becomes 50, each over 255.
            material.factors.baseColor = glm::vec3(0.5f, 1.0f, 2.0f);
            material.factors.specular = 0.25f;
            material.factors.glow = 2.0f;
        }
        m_scene = std::make_unique<CScene>(m_gpu.get());
        // The material is added anew in each round, so the second box gets one that carries the
        // factors.
        m_scene->addSceneObject(m_box, m_resources->addMaterial(material), glm::vec3(0.0f),
                                glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(1.0f));
        drawFrame(*camera);
        const glm::vec4 diffuseGlow = centreOf(*m_renderer->getDiffuseGlowTexture());
        const glm::vec4 normalSpecular = centreOf(*m_renderer->getNormalSpecularTexture());
        const glm::vec3 factor = withFactors ? material.factors.baseColor : glm::vec3(1.0f);
        EXPECT_NEAR(diffuseGlow.r, 200.0f / 255 * factor.r, 0.01f) << withFactors;
        EXPECT_NEAR(diffuseGlow.g, 100.0f / 255 * factor.g, 0.01f) << withFactors;
        EXPECT_NEAR(diffuseGlow.b, 50.0f / 255 * factor.b, 0.01f) << withFactors;
        EXPECT_NEAR(diffuseGlow.a, 100.0f / 255 * (withFactors ? 2.0f : 1.0f), 0.01f) << withFactors;
        EXPECT_NEAR(normalSpecular.a, 200.0f / 255 * (withFactors ? 0.25f : 1.0f), 0.01f) << withFactors;
    }
}

TEST_F(CDeferredRendererTest, PointLightOutsideTheFrustumAddsNothingAndRendersNoCube)
{
    addFloor();
    m_scene->setAmbientLight(glm::vec3(1.0f), 0.1f);
    // The camera looks down -z; the light sits well behind it.
    m_scene->addPointLight(glm::vec3(0.0f, 1.0f, 60.0f), 5.0f, glm::vec3(1.0f), 5.0f, true);
    auto camera = makeCamera(glm::vec3(0.0f, 3.0f, 0.0f), glm::vec3(0.0f, 0.0f, -10.0f));
    drawFrame(*camera);

    EXPECT_EQ(m_renderer->getFrameStats().pointLightsDrawn, 0);
    EXPECT_EQ(m_renderer->getFrameStats().shadowCubesRendered, 0);
    for (const glm::vec4& pixel : readTexture(*m_renderer->getLightTexture()))
    {
        ASSERT_NEAR(pixel.r, 0.1f, 1e-3f);
    }

    // Without culling every point light is processed.
    setFrustumCullingEnabled(false);
    drawFrame(*camera);
    EXPECT_EQ(m_renderer->getFrameStats().pointLightsDrawn, 1);
    EXPECT_EQ(m_renderer->getFrameStats().shadowCubesRendered, 1);
}

TEST_F(CDeferredRendererTest, CameraInsideALightSphereIsLit)
{
    addFloor();
    m_scene->addPointLight(glm::vec3(0.0f, 2.0f, 0.0f), 10.0f, glm::vec3(1.0f), 1.0f, true);
    // The camera is about 1.4 units from the light, well inside its radius of 10. From there no
    // outward face of the sphere can be seen, so a volume drawn by its front faces alone would
    // light nothing.
    auto camera = makeCamera(glm::vec3(0.0f, 1.0f, 1.0f), glm::vec3(0.0f, 0.0f, -1.0f));
    drawFrame(*camera);

    EXPECT_EQ(m_renderer->getFrameStats().pointLightsDrawn, 1);
    const glm::vec4 lit = lightAt(*camera, glm::vec3(0.0f, 0.0f, -1.0f));
    EXPECT_GT(lit.r, 0.1f);
    EXPECT_TRUE(isFinite(lit));
}

TEST_F(CDeferredRendererTest, PointLightFallsOffToZeroAtItsRadius)
{
    addFloor();
    m_scene->addPointLight(glm::vec3(0.0f, 1.0f, 0.0f), 4.0f, glm::vec3(1.0f), 1.0f, true);
    // The small z keeps the view off the exact vertical, where a look-at matrix with y as its up
    // vector has no sideways axis.
    auto camera = makeCamera(glm::vec3(0.0f, 12.0f, 0.01f), glm::vec3(0.0f));
    drawFrame(*camera);

    // The light hangs 1 above the floor, so the three points are 1, about 2.15 and about 4.32 away
    // from it. The last is outside the radius of 4 and must get exactly nothing.
    const float centre = lightAt(*camera, glm::vec3(0.0f)).r;
    const float halfway = lightAt(*camera, glm::vec3(1.9f, 0.0f, 0.0f)).r;
    const float beyond = lightAt(*camera, glm::vec3(4.2f, 0.0f, 0.0f)).r;
    EXPECT_GT(centre, halfway);
    EXPECT_GT(halfway, 0.0f);
    EXPECT_FLOAT_EQ(beyond, 0.0f);
}

// An occluder between a light and the floor darkens the floor below it and leaves the
// floor beside the shadow lit. The occluder may lie outside the camera's view: shadow
// passes query the scene with their own cameras. An occluder with an alpha image is drawn
// by the shadow programs that test alpha: cut out whole, it casts no shadow.
enum class EOccluderAlpha
{
    None,
    Opaque,
    CutOut
};

// One arrangement of light, camera and occluder. Rows may stop before the last two members, which
// then mean an occluder without an alpha image at the high level.
struct OcclusionCase
{
    const char* name;
    bool pointLight;
    glm::vec3 lightDirection; // directional lights only
    glm::vec3 cameraEye;
    glm::vec3 cameraTarget;
    // Another shadowed point light, off to the side, is drawn first: its light volume must
    // leave the shadow passes that follow it their depth writes.
    bool afterAnotherLight;
    EOccluderAlpha alpha = EOccluderAlpha::None;
    // Drawn at the level's own render scale, shadow target sizes and taps.
    EQualityLevel level = EQualityLevel::High;
};

// What gtest prints for a case, for instance in a failure's "where GetParam() = ...".
void PrintTo(const OcclusionCase& c, std::ostream* out)
{
    *out << c.name;
}

class CDeferredRendererOcclusionTest : public DeferredRendererGlTest,
                                       public ::testing::WithParamInterface<OcclusionCase>
{
};

// Draws the scene twice, with the box and with the box hidden, and compares the light at the same
// floor points. The reference is thus the renderer's own light without the shadow, and no falloff
// or angle has to be worked out here.
TEST_P(CDeferredRendererOcclusionTest, OccluderDarkensTheSurfaceBehindIt)
{
    const OcclusionCase& c = GetParam();
    addFloor();
    ResourceId occluderMaterial = m_white;
    if (c.alpha != EOccluderAlpha::None)
    {
        const std::uint8_t alpha = c.alpha == EOccluderAlpha::Opaque ? 255 : 0;
        occluderMaterial =
            m_resources->addMaterial(m_resources->addImage({255, 255, 255}, 1, 1, 3), InvalidResourceId,
                                     InvalidResourceId, InvalidResourceId, m_resources->addImage({alpha}, 1, 1, 1));
    }
    const int occluder = m_scene->addSceneObject(m_box, occluderMaterial, glm::vec3(0.0f, 1.5f, 0.0f),
                                                 glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(1.0f));
    if (c.afterAnotherLight)
    {
        // It reaches only 1.5 units and stands more than 4 units from every point measured below,
        // so it changes the order of the passes without adding light there.
        m_scene->addPointLight(glm::vec3(-4.5f, 0.5f, 0.0f), 1.5f, glm::vec3(1.0f), 1.0f, true);
    }
    if (c.pointLight)
    {
        // Straight above the box at height 1.5, so the shadow falls on the floor around the
        // origin.
        m_scene->addPointLight(glm::vec3(0.0f, 3.0f, 0.0f), 12.0f, glm::vec3(1.0f), 4.0f, true);
    }
    else
    {
        m_scene->addDirectionalLight(c.lightDirection, glm::vec3(1.0f), 1.0f, true);
    }
    auto camera = makeCamera(c.cameraEye, c.cameraTarget);
    // The scale comes from the level's own settings, so the frame is drawn as that level would
    // draw it and not at full scale.
    m_renderer->setQuality({c.level, qualityLevelSettings(c.level).renderScale});
    // Where the occluder's shadow falls on the floor, and a point well beside it.
    const glm::vec3 toLight = c.pointLight ? glm::vec3(0.0f, 1.0f, 0.0f) : -glm::normalize(c.lightDirection);
    // Follows the light's ray from the box's centre down to y = 0. For the direction (0.4, -1,
    // 0.3) the way down is 1.5, which moves the point to (0.6, 0, 0.45); the point beside it is
    // then (3.6, 0, 0.45).
    const glm::vec3 shadowed = glm::vec3(0.0f, 1.5f, 0.0f) - toLight * (1.5f / toLight.y);
    const glm::vec3 beside = shadowed + glm::vec3(3.0f, 0.0f, 0.0f);

    drawFrame(*camera);
    // Every point light of this test casts a shadow, so each must have rendered one cube. The sun
    // uses the shadow map and does not count here.
    const int pointLights = (c.pointLight ? 1 : 0) + (c.afterAnotherLight ? 1 : 0);
    ASSERT_EQ(m_renderer->getFrameStats().shadowCubesRendered, pointLights);
    EXPECT_EQ(m_renderer->getShadowPass().getShadowMap()->getWidth(),
              qualityLevelSettings(c.level).shadowMapSize);
    EXPECT_EQ(m_renderer->getShadowPass().getShadowCube()->getWidth(),
              qualityLevelSettings(c.level).shadowCubeSize);
    // Both values have to be read now, because lightAt will see the second frame once it is drawn.
    const glm::vec4 inShadow = lightAt(*camera, shadowed);
    const glm::vec4 besideShadow = lightAt(*camera, beside);

    ResourceId mesh, material;
    glm::vec3 position, scale;
    glm::quat rotation;
    bool visible;
    // setSceneObject takes the whole state of the object, so it is read first and written back
    // with only the visibility changed.
    ASSERT_TRUE(m_scene->getSceneObject(occluder, mesh, material, position, rotation, scale, visible));
    m_scene->setSceneObject(occluder, mesh, material, position, rotation, scale, false);
    drawFrame(*camera);
    const glm::vec4 unoccluded = lightAt(*camera, shadowed);

    EXPECT_TRUE(isFinite(inShadow) && isFinite(unoccluded));
    // Makes sure that the light reaches the point at all. Otherwise the cut-out case would also
    // hold with both values at 0.
    EXPECT_GT(unoccluded.r, 0.05f);
    if (c.alpha == EOccluderAlpha::CutOut)
    {
        // A cut-out occluder may change the light by 1 % at most, while a solid one must take away
        // more than 90 % of it.
        EXPECT_NEAR(inShadow.r, unoccluded.r, 0.01f * unoccluded.r);
    }
    else
    {
        EXPECT_LT(inShadow.r, 0.1f * unoccluded.r);
    }
    // The right side reads the second frame, so the point beside the shadow is compared with
    // itself without the box.
    EXPECT_GT(besideShadow.r, 0.5f * lightAt(*camera, beside).r);
}

// The names end up in the test names, where gtest accepts only letters, digits and underscores and
// needs each to be unique. Point lights leave the direction empty, as the test does not read it
// for them.
INSTANTIATE_TEST_SUITE_P(
    Lights, CDeferredRendererOcclusionTest,
    ::testing::Values(
        OcclusionCase{"PointLight", true, {}, {0.0f, 7.0f, 7.0f}, {0.0f, 0.0f, 0.0f}, false},
        OcclusionCase{
            "PointLightOccluderOutOfView", true, {}, {0.0f, 0.4f, 6.0f}, {0.0f, -1.0f, 0.0f}, false},
        OcclusionCase{"PointLightAfterAnother", true, {}, {0.0f, 7.0f, 7.0f}, {0.0f, 0.0f, 0.0f}, true},
        OcclusionCase{"PointLightOpaqueAlphaImage", true, {}, {0.0f, 7.0f, 7.0f}, {0.0f, 0.0f, 0.0f}, false,
                      EOccluderAlpha::Opaque},
        OcclusionCase{"PointLightCutOut", true, {}, {0.0f, 7.0f, 7.0f}, {0.0f, 0.0f, 0.0f}, false,
                      EOccluderAlpha::CutOut},
        OcclusionCase{
            "SlantedSun", false, {0.4f, -1.0f, 0.3f}, {0.0f, 7.0f, 7.0f}, {0.0f, 0.0f, 0.0f}, false},
        OcclusionCase{"SlantedSunAfterAPointLight",
                      false,
                      {0.4f, -1.0f, 0.3f},
                      {0.0f, 7.0f, 7.0f},
                      {0.0f, 0.0f, 0.0f},
                      true},
        OcclusionCase{"SlantedSunOpaqueAlphaImage", false, {0.4f, -1.0f, 0.3f}, {0.0f, 7.0f, 7.0f},
                      {0.0f, 0.0f, 0.0f}, false, EOccluderAlpha::Opaque},
        OcclusionCase{"SlantedSunCutOut", false, {0.4f, -1.0f, 0.3f}, {0.0f, 7.0f, 7.0f}, {0.0f, 0.0f, 0.0f},
                      false, EOccluderAlpha::CutOut},
        // Parallel to the shadow view's default up vector.
        OcclusionCase{
            "SunStraightDown", false, {0.0f, -1.0f, 0.0f}, {0.0f, 7.0f, 7.0f}, {0.0f, 0.0f, 0.0f}, false},
        // The lower levels: smaller targets, fewer taps compared in the sampler.
        OcclusionCase{"PointLightMedium",
                      true,
                      {},
                      {0.0f, 7.0f, 7.0f},
                      {0.0f, 0.0f, 0.0f},
                      false,
                      EOccluderAlpha::None,
                      EQualityLevel::Medium},
        OcclusionCase{"PointLightLow",
                      true,
                      {},
                      {0.0f, 7.0f, 7.0f},
                      {0.0f, 0.0f, 0.0f},
                      false,
                      EOccluderAlpha::None,
                      EQualityLevel::Low},
        OcclusionCase{"PointLightCutOutLow",
                      true,
                      {},
                      {0.0f, 7.0f, 7.0f},
                      {0.0f, 0.0f, 0.0f},
                      false,
                      EOccluderAlpha::CutOut,
                      EQualityLevel::Low},
        OcclusionCase{"SlantedSunMedium",
                      false,
                      {0.4f, -1.0f, 0.3f},
                      {0.0f, 7.0f, 7.0f},
                      {0.0f, 0.0f, 0.0f},
                      false,
                      EOccluderAlpha::None,
                      EQualityLevel::Medium},
        OcclusionCase{"SlantedSunAfterAPointLightLow",
                      false,
                      {0.4f, -1.0f, 0.3f},
                      {0.0f, 7.0f, 7.0f},
                      {0.0f, 0.0f, 0.0f},
                      true,
                      EOccluderAlpha::None,
                      EQualityLevel::Low}),
    [](const ::testing::TestParamInfo<OcclusionCase>& info) { return std::string(info.param.name); });

TEST_F(CDeferredRendererTest, LightsThatCastNoShadowRenderNoTargetAndAreNotOccluded)
{
    addFloor();
    // The box stands between both lights and the origin, just where a shadow would darken the
    // point that is read at the end.
    addBox(glm::vec3(0.0f, 1.5f, 0.0f), glm::vec3(1.0f));
    m_scene->addPointLight(glm::vec3(0.0f, 3.0f, 0.0f), 12.0f, glm::vec3(1.0f), 4.0f, false);
    m_scene->addDirectionalLight(glm::vec3(0.0f, -1.0f, 0.0f), glm::vec3(1.0f), 1.0f, false);
    auto camera = makeCamera(glm::vec3(0.0f, 7.0f, 7.0f), glm::vec3(0.0f));
    drawFrame(*camera);

    EXPECT_EQ(m_renderer->getFrameStats().shadowCubesRendered, 0);
    EXPECT_EQ(m_renderer->getFrameStats().shadowMapsRendered, 0);
    EXPECT_EQ(m_renderer->getFrameStats().pointLightsDrawn, 1);
    EXPECT_EQ(m_renderer->getFrameStats().directionalLightsDrawn, 1);
    // Under the box, both lights reach the floor in full.
    EXPECT_GT(lightAt(*camera, glm::vec3(0.0f)).r, 1.0f);
}

TEST_F(CDeferredRendererTest, LightsWithoutReachOrDirectionAreSkippedAndLeaveNoNaN)
{
    addFloor();
    m_scene->setAmbientLight(glm::vec3(1.0f), 0.2f);
    // A radius of 0, a negative radius and a direction of length 0. Dividing by such a radius or
    // normalising such a vector gives infinities or NaN, which is why these lights must be left
    // out before any shader sees them.
    m_scene->addPointLight(glm::vec3(0.0f, 1.0f, 0.0f), 0.0f, glm::vec3(1.0f), 1.0f, true);
    m_scene->addPointLight(glm::vec3(0.0f, 1.0f, 0.0f), -3.0f, glm::vec3(1.0f), 1.0f, true);
    m_scene->addDirectionalLight(glm::vec3(0.0f), glm::vec3(1.0f), 1.0f, true);
    // With culling off, the frustum test cannot be what leaves the point lights out.
    setFrustumCullingEnabled(false);
    auto camera = makeCamera(glm::vec3(0.0f, 5.0f, 5.0f), glm::vec3(0.0f));
    drawFrame(*camera);

    EXPECT_EQ(m_renderer->getFrameStats().pointLightsDrawn, 0);
    EXPECT_EQ(m_renderer->getFrameStats().directionalLightsDrawn, 0);
    for (const glm::vec4& pixel : readTexture(*m_renderer->getLightTexture()))
    {
        // Only the ambient term of 1 times 0.2 is left.
        ASSERT_NEAR(pixel.r, 0.2f, 1e-3f);
    }
    // The end of the chain is checked too, because a blur such as the bloom spreads a single NaN
    // over the pixels around it.
    for (const glm::vec4& pixel : readTexture(*m_renderer->getPostProcessChain().getFinalImage()))
    {
        ASSERT_TRUE(isFinite(pixel));
    }
}

TEST_F(CDeferredRendererTest, CubeTexelsHoldDistancesOverTheReachAndThoseThatSeeNothingAllOfIt)
{
    addFloor();
    // A radius of 3 gives a reach of 4.5, so the floor's bottom at 2.5 is stored as about 0.56.
    m_scene->addPointLight(glm::vec3(0.0f, 2.0f, 0.0f), 3.0f, glm::vec3(1.0f), 1.0f, true);
    auto camera = makeCamera(glm::vec3(0.0f, 5.0f, 5.0f), glm::vec3(0.0f));
    drawFrame(*camera);

    // The +y face looks at the empty sky; the -y face at the floor 2 units away. The reach
    // is 1.5 times the radius.
    std::vector<float> face(static_cast<std::size_t>(CShadowPass::CubeSize) * CShadowPass::CubeSize);
    glBindTexture(GL_TEXTURE_CUBE_MAP, m_renderer->getShadowPass().getShadowCube()->getId());
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_Y, 0, GL_DEPTH_COMPONENT, GL_FLOAT, face.data());
    // The texel in the middle of the face: half the rows, then half a row, which holds for an even
    // side. Nothing was drawn there, so it keeps exactly the farthest depth of 1.
    EXPECT_EQ(face[face.size() / 2 + CShadowPass::CubeSize / 2], 1.0f);
    glGetTexImage(GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, 0, GL_DEPTH_COMPONENT, GL_FLOAT, face.data());
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    // The floor is drawn with its front faces culled: the cube sees its bottom, 2.5 away.
    EXPECT_NEAR(face[face.size() / 2 + CShadowPass::CubeSize / 2] * 4.5f, 2.5f, 0.05f);
}

// Light volumes test against a copy of the scene depth; a depth blit needs one format on
// both sides.
// Point-light volumes and directional quads both test against the copy, whichever of
// them comes first in the frame makes it.
class CDeferredRendererDepthCopyTest : public DeferredRendererGlTest,
                                       public ::testing::WithParamInterface<bool>
{
};

TEST_P(CDeferredRendererDepthCopyTest, LightBufferDepthIsACopyOfTheSceneDepthInItsFormat)
{
    addFloor();
    addBox(glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(1.0f));
    // Only one kind of light is added, so that this kind must have caused the copy.
    if (GetParam())
    {
        m_scene->addPointLight(glm::vec3(0.0f, 2.0f, 0.0f), 6.0f, glm::vec3(1.0f), 1.0f, false);
    }
    else
    {
        m_scene->addDirectionalLight(glm::vec3(0.3f, -1.0f, 0.2f), glm::vec3(1.0f), 1.0f, false);
    }
    auto camera = makeCamera(glm::vec3(0.0f, 4.0f, 4.0f), glm::vec3(0.0f));
    drawFrame(*camera);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const CTexture& sceneDepth = *m_renderer->getDepthTexture();
    const CFrameBuffer& lightBuffer = m_renderer->getLightPass().getLightBuffer();
    GLint name = 0;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, lightBuffer.getId());
    // Asks the frame buffer for the object attached as its depth, which is then bound as a
    // renderbuffer to read the format that GL really gave it.
    glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    GLint format = 0;
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(name));
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    EXPECT_EQ(static_cast<GLenum>(format), sceneDepth.getInternalFormat());

    const int size = sceneDepth.getWidth() * sceneDepth.getHeight();
    std::vector<float> copied(static_cast<std::size_t>(size));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads from the light buffer, which is still bound for reading since the query above; it must
    // stay bound until here.
    glReadPixels(0, 0, sceneDepth.getWidth(), sceneDepth.getHeight(), GL_DEPTH_COMPONENT, GL_FLOAT,
                 copied.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    std::vector<float> original(static_cast<std::size_t>(size));
    glBindTexture(GL_TEXTURE_2D, sceneDepth.getId());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, original.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    // Compared bit for bit, as a copy within one format loses nothing.
    EXPECT_TRUE(copied == original);
    // Two buffers that were merely cleared would be equal as well, so at least one pixel has to be
    // nearer than the farthest depth.
    EXPECT_LT(*std::min_element(original.begin(), original.end()), 1.0f) << "the scene drew depth";
}

INSTANTIATE_TEST_SUITE_P(FirstLight, CDeferredRendererDepthCopyTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return std::string(info.param ? "PointLight" : "DirectionalLightOnly"); });

TEST_F(CDeferredRendererTest, ResizingTheWindowResizesEveryTargetOnTheNextFrame)
{
    auto camera = makeCamera(glm::vec3(0.0f, 5.0f, 5.0f), glm::vec3(0.0f));
    // The pointers are taken before the resize and used after it, so the renderer has to resize
    // these texture objects in place. If it replaced them, the checks below would look at the old
    // ones.
    const CTexture* targets[] = {
        m_renderer->getDepthTexture().get(), m_renderer->getDiffuseGlowTexture().get(),
        m_renderer->getNormalSpecularTexture().get(), m_renderer->getLightTexture().get(),
        m_renderer->getIlluminationTexture().get()};
    for (const CTexture* target : targets)
    {
        // The targets are still 800 wide here, before this test draws its first frame; drawing is
        // what fits them to the window.
        EXPECT_EQ(target->getWidth(), 800);
    }
    m_window->setSize(96, 40);
    drawFrame(*camera);
    for (const CTexture* target : targets)
    {
        EXPECT_EQ(target->getWidth(), 96);
        EXPECT_EQ(target->getHeight(), 40);
    }
    // The clears of the resized frame reached the whole new G-buffer.
    for (const glm::vec4& pixel : readTexture(*m_renderer->getNormalSpecularTexture()))
    {
        // This test adds no object, so each pixel must hold the clear value. Its first three
        // channels are the normal (0, 0, 1) stored as n * 0.5 + 0.5, and the specular value is 0.
        // An old viewport or scissor would leave other values in part of the target.
        ASSERT_EQ(pixel, glm::vec4(0.5f, 0.5f, 1.0f, 0.0f));
    }
}

// Below scale 1 every 3D target and the chain's image have the scaled size, and the
// display still covers every pixel of the window with a frame like the full one.
TEST_F(CDeferredRendererTest, RenderScaleSizesTheTargetsAndTheDisplayFillsTheWindow)
{
    addFloor();
    addBox(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(1.0f));
    m_scene->setAmbientLight(glm::vec3(1.0f), 0.3f);
    m_scene->addPointLight(glm::vec3(1.0f, 3.0f, 1.0f), 12.0f, glm::vec3(1.0f), 3.0f, true);
    auto camera = makeCamera(glm::vec3(0.0f, 5.0f, 5.0f), glm::vec3(0.0f));
    // The mean of red, green and blue over the 64 by 64 pixels of the window, from 0 to 255. Alpha
    // is skipped.
    const auto windowMean = []()
    {
        const std::vector<std::uint8_t> pixels = readPixelsRgba(0, 0, 64, 64);
        double sum = 0.0;
        for (std::size_t i = 0; i < pixels.size(); i += 4)
        {
            sum += pixels[i] + pixels[i + 1] + pixels[i + 2];
        }
        return sum / (3.0 * 64 * 64);
    };
    drawFrame(*camera);
    // Taken before any scale is set, as the measure for all the scaled frames.
    const double fullMean = windowMean();
    // The side is 64 times the scale, rounded: 0.3 gives 19.2 and so 19. The last row returns to
    // full size, which shows that the targets also grow again.
    const struct
    {
        float scale;
        int side;
    } scales[] = {{0.75f, 48}, {0.5f, 32}, {0.3f, 19}, {1.0f, 64}};
    for (const auto& s : scales)
    {
        SCOPED_TRACE(s.scale);
        m_renderer->setQuality({EQualityLevel::High, s.scale});
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Fills the window with magenta first, so that a pixel the display pass misses can be told
        // from a drawn one.
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        drawFrame(*camera);
        const CTexture* targets[] = {
            m_renderer->getDepthTexture().get(), m_renderer->getDiffuseGlowTexture().get(),
            m_renderer->getLightTexture().get(), m_renderer->getIlluminationTexture().get(),
            m_renderer->getPostProcessChain().getFinalImage().get()};
        for (const CTexture* target : targets)
        {
            EXPECT_EQ(target->getWidth(), s.side);
            EXPECT_EQ(target->getHeight(), s.side);
        }
        const std::vector<std::uint8_t> pixels = readPixelsRgba(0, 0, 64, 64);
        for (std::size_t i = 0; i < pixels.size(); i += 4)
        {
            ASSERT_FALSE(pixels[i] == 255 && pixels[i + 1] == 0 && pixels[i + 2] == 255)
                << "pixel " << i / 4 << " was not drawn";
        }
        // Scaling softens edges but should keep the brightness, so the mean may move by 5 % of the
        // full frame's.
        EXPECT_NEAR(windowMean(), fullMean, 0.05 * fullMean);
    }
}

// init against a copy of the data folder with one file taken away.
struct MissingFileCase
{
    const char* name;
    // Relative to the copied folder, from which it is deleted before init runs.
    const char* path;
    bool initSucceeds;
};

void PrintTo(const MissingFileCase& c, std::ostream* out)
{
    *out << c.name << " (" << c.path << ")";
}

class CDeferredRendererInitTest : public DeferredRendererGlTest,
                                  public ::testing::WithParamInterface<MissingFileCase>
{
};

TEST_P(CDeferredRendererInitTest, InitFailsWithoutARequiredFile)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::current_path();
    // The process id keeps test processes that run at the same time apart. The cases of one
    // process share the name, so what an earlier run left behind is deleted first.
    const fs::path copy = fs::temp_directory_path() / ("halvorn_deferred_init_" + std::to_string(::getpid()));
    fs::remove_all(copy);
    fs::create_directories(copy / "data");
    fs::copy(root / "data/shader", copy / "data/shader", fs::copy_options::recursive);
    fs::copy(root / "data/mesh", copy / "data/mesh", fs::copy_options::recursive);
    fs::remove(copy / GetParam().path);

    // The renderer opens its files by paths relative to the working directory, so the copy has to
    // become that directory before init. The real one is set again further down, before the copy
    // is deleted.
    fs::current_path(copy);
    CResourceManager resources;
    resources.addResourceListener(m_gpu.get());
    CDeferredRenderer renderer;
    const bool initialised = renderer.init(&resources);
    // Declared outside the branch, because the passes it records are checked only after the
    // clean-up.
    CPassRecorder chainWithoutSwitches;
    if (initialised)
    {
        // Without tone mapping the image is composed without the curve and still reaches the end.
        auto camera = makeCamera(glm::vec3(0.0f, 5.0f, 5.0f), glm::vec3(0.0f));
        CameraSettings& settings = camera->getSettings();
        settings.fxaa = settings.depthOfField = settings.godRays = settings.lensFlare = settings.celShading =
            false;
        renderer.setPassListeners({&chainWithoutSwitches});
        renderer.draw(m_scene.get(), camera.get(), m_window.get(), m_gpu.get());
        // The recorder is declared after the renderer and so destroyed before it; emptying the
        // list keeps the renderer from holding a pointer to it.
        renderer.setPassListeners({});
    }
    // The clean-up comes before all the checks, so a failed ASSERT cannot leave the process in the
    // temporary folder or the GPU object registered as a listener.
    fs::current_path(root);
    resources.removeResourceListener(m_gpu.get());
    fs::remove_all(copy);

    EXPECT_EQ(initialised, GetParam().initSucceeds);
    if (initialised)
    {
        EXPECT_FALSE(renderer.getPostProcessChain().hasToneMapping());
        // Guards the step back by five below, which would leave the vector if fewer passes had
        // run.
        ASSERT_GE(chainWithoutSwitches.m_passes.size(), 5u);
        const std::vector<std::string> chain(chainWithoutSwitches.m_passes.end() - 5,
                                             chainWithoutSwitches.m_passes.end());
        // "display" follows "composition" directly: the tone mapping pass is absent and nothing
        // takes its place.
        EXPECT_EQ(chain, (std::vector<std::string>{"vignette", "bloom bright parts", "bloom glow", "composition",
                                                   "display"}));
    }
}

// Each row takes away one file, among them includes that are not programs themselves, a mesh and a
// debug view. Only the tone mapping program may be missing without failing init.
INSTANTIATE_TEST_SUITE_P(
    Files, CDeferredRendererInitTest,
    ::testing::Values(MissingFileCase{"GeometryProgram", "data/shader/deferred/geometry_pass.ini", false},
                      MissingFileCase{"ShadowCubeSource", "data/shader/shadow/shadow_cube_pass.frag", false},
                      MissingFileCase{"SharedInclude", "data/shader/include/gbuffer.glsl", false},
                      MissingFileCase{"SphereMesh", "data/mesh/sphere.obj", false},
                      MissingFileCase{"CelShadingProgram", "data/shader/post/cel_pass.ini", false},
                      MissingFileCase{"SharedPostInclude", "data/shader/include/post.glsl", false},
                      MissingFileCase{"ComposeProgram", "data/shader/compose_screenquad.ini", false},
                      MissingFileCase{"DepthViewProgram", "data/shader/debug/visualize_depth_buffer_pass.ini",
                                      false},
                      MissingFileCase{"ToneMappingIsOptional", "data/shader/post/tonemap_pass.ini", true}),
    [](const ::testing::TestParamInfo<MissingFileCase>& info) { return std::string(info.param.name); });
} // namespace

// Limiting each light volume to its window rectangle must not change what it lights.
TEST_F(CDeferredRendererTest, PointLightsLightTheSamePixelsWhereverTheyAppearOnScreen)
{
    addFloor();
    m_scene->addPointLight(glm::vec3(-5.0f, 1.0f, -2.0f), 3.0f, glm::vec3(1.0f), 1.0f, false);
    m_scene->addPointLight(glm::vec3(4.0f, 1.0f, 1.0f), 2.5f, glm::vec3(1.0f), 1.0f, false);
    // Width and height differ, so a rectangle that mixes up its axes would cut off lit pixels.
    m_window->setSize(160, 120);
    auto camera = makeCamera(glm::vec3(0.0f, 8.0f, 8.0f), glm::vec3(0.0f));
    drawFrame(*camera);
    const std::vector<glm::vec4> light = readTexture(*m_renderer->getLightTexture());

    // Every floor point within a light's radius is lit, and only there.
    const glm::mat4 inverse = glm::inverse(camera->getProjection() * camera->getView());
    int lit = 0;
    for (int y = 0; y < 120; ++y)
    {
        for (int x = 0; x < 160; ++x)
        {
            // Where the pixel's ray meets the floor plane y = 0.
            const glm::vec2 ndc((x + 0.5f) / 80.0f - 1.0f, (y + 0.5f) / 60.0f - 1.0f);
            // The pixel's centre on the near and the far plane. Both need the division by w after
            // the inverse projection before they are points in the world.
            glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
            glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
            const glm::vec3 from = glm::vec3(nearPoint) / nearPoint.w;
            const glm::vec3 to = glm::vec3(farPoint) / farPoint.w;
            // Solves from.y + t * (to.y - from.y) = 0. With heights of 8 and -2, for instance, t
            // is 8 / 10 = 0.8 of the way.
            const float t = from.y / (from.y - to.y);
            const glm::vec3 floor = from + t * (to - from);
            // Points farther out are not judged. Nothing lit is lost by this, as the first light
            // reaches no farther than x = -8 and the second no farther than x = 6.5.
            if (std::fabs(floor.x) > 9.5f || std::fabs(floor.z) > 9.5f)
            {
                continue;
            }
            const float toFirst = glm::length(floor - glm::vec3(-5.0f, 1.0f, -2.0f));
            const float toSecond = glm::length(floor - glm::vec3(4.0f, 1.0f, 1.0f));
            const float added = light[static_cast<std::size_t>(y) * 160 + x].r;
            // The radii are 3 and 2.5. Light is required up to 0.3 inside them and ruled out from
            // 0.1 outside them; the ring between is not judged, because the falloff is close to
            // zero there.
            if (toFirst < 2.7f || toSecond < 2.2f)
            {
                EXPECT_GT(added, 1e-4f) << x << ", " << y;
                ++lit;
            }
            else if (toFirst > 3.1f && toSecond > 2.6f)
            {
                EXPECT_EQ(added, 0.0f) << x << ", " << y;
            }
        }
    }
    // Without this the test would also pass if no pixel met the condition for being lit.
    EXPECT_GT(lit, 200);
}

} // namespace halvorn
