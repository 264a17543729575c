#include "support/DeferredRendererTestSupport.h"

#include "halvorn/graphics/CPostProcessChain.h"
#include "halvorn/graphics/gl/CFrameBuffer.h"
#include "halvorn/graphics/gl/CShaderProgram.h"
#include "halvorn/graphics/gl/CTexture.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace halvorn
{

namespace
{
class CPostProcessChainTest : public DeferredRendererGlTest
{
protected:
    void SetUp() override
    {
        DeferredRendererGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        addFloor();
        m_scene->setAmbientLight(glm::vec3(1.0f), 0.5f);
        m_camera = makeCamera(glm::vec3(0.0f, 5.0f, 5.0f), glm::vec3(0.0f));
    }

    // Cached by path: the same ids the renderer loaded.
    ResourceId program(const std::string& name)
    {
        return m_resources->loadShaderProgram("data/shader/" + name);
    }

    std::vector<ResourceId> programs(const std::vector<std::string>& names)
    {
        std::vector<ResourceId> ids;
        for (const std::string& name : names)
        {
            ids.push_back(program(name));
        }
        return ids;
    }

    const std::vector<ResourceId>& passes() const { return m_renderer->getPostProcessChain().getPassLog(); }

    void setSwitches(bool fxaa, bool depthOfField, bool godRays, bool lensFlare, bool celShading)
    {
        CameraSettings& settings = m_camera->getSettings();
        settings.fxaa = fxaa;
        settings.depthOfField = depthOfField;
        settings.godRays = godRays;
        settings.lensFlare = lensFlare;
        settings.celShading = celShading;
    }

    std::vector<std::uint8_t> windowPixels() { return readPixelsRgba(0, 0, 64, 64); }

    std::unique_ptr<CStaticCamera> m_camera;
};

// Which passes the chain draws for each setting of the switches: a switched-off effect
// draws nothing (no copy in its place), nor does the first pass without anti-aliasing, fog
// and depth of field; vignette, bloom and tone mapping always run, and the display's copy
// of the final image comes last.
struct SwitchCase
{
    const char* name;
    bool fxaa;
    bool depthOfField;
    bool godRays;
    bool lensFlare;
    bool celShading;
    std::vector<std::string> passes;
    int fogType = 0;
};

class CPostProcessChainSwitchTest : public CPostProcessChainTest,
                                    public ::testing::WithParamInterface<SwitchCase>
{
};

TEST_P(CPostProcessChainSwitchTest, SwitchesChooseThePasses)
{
    const SwitchCase& c = GetParam();
    setSwitches(c.fxaa, c.depthOfField, c.godRays, c.lensFlare, c.celShading);
    m_camera->getSettings().fogType = c.fogType;
    drawFrame(*m_camera);
    EXPECT_EQ(passes(), programs(c.passes));
}

const std::vector<std::string> DepthOfFieldBlur = {"post/depth_of_field_downsample_pass.ini",
                                                   "post/gauss_blur_horizontal_pass.ini",
                                                   "post/gauss_blur_vertical_pass.ini"};
const std::vector<std::string> GodRays = {"post/god_ray_1_pass.ini", "post/god_ray_2_pass.ini",
                                          "post/god_ray_2_pass.ini", "post/god_ray_2_pass.ini"};
const std::vector<std::string> Bloom = {"post/vignette_blur_pass.ini", "post/bloom_1_pass.ini",
                                        "post/bloom_2_pass.ini"};
const std::vector<std::string> LensFlare = {"post/lens_flare_source_pass.ini", "post/lens_flare_pass.ini",
                                            "post/lens_flare_pass2.ini"};

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(
    Switches, CPostProcessChainSwitchTest,
    ::testing::Values(
        SwitchCase{"AllOff", false, false, false, false, false,
                   join({Bloom, {"post/tonemap_pass.ini", "display_pass.ini"}})},
        SwitchCase{"AllOffWithFog", false, false, false, false, false,
                   join({{"post/fog_pass.ini"}, Bloom, {"post/tonemap_pass.ini", "display_pass.ini"}}), 1},
        SwitchCase{"AllOn", true, true, true, true, true,
                   join({DepthOfFieldBlur,
                         {"post/fxaa_fog_dof_pass.ini"},
                         GodRays,
                         Bloom,
                         LensFlare,
                         {"post/tonemap_pass.ini", "post/cel_pass.ini", "display_pass.ini"}})},
        SwitchCase{"AntiAliasingOnly", true, false, false, false, false,
                   join({{"post/fxaa_fog_pass.ini"}, Bloom, {"post/tonemap_pass.ini", "display_pass.ini"}})},
        SwitchCase{"DepthOfFieldOnly", false, true, false, false, false,
                   join({DepthOfFieldBlur,
                         {"post/fog_dof_pass.ini"},
                         Bloom,
                         {"post/tonemap_pass.ini", "display_pass.ini"}})},
        SwitchCase{"GodRaysAndCelShading", false, false, true, false, true,
                   join({GodRays,
                         Bloom,
                         {"post/tonemap_pass.ini", "post/cel_pass.ini", "display_pass.ini"}})}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST_F(CPostProcessChainTest, TheFinalImageIsTheLastEffectThatRan)
{
    const CPostProcessChain& chain = m_renderer->getPostProcessChain();
    setSwitches(true, true, true, true, false);
    drawFrame(*m_camera);
    const CTexture* toneMapped = chain.getFinalImage().get();
    EXPECT_EQ(toneMapped->getWidth(), m_window->getWidth());
    setSwitches(true, true, true, true, true);
    drawFrame(*m_camera);
    EXPECT_NE(chain.getFinalImage().get(), toneMapped) << "cel shading draws into a target of its own";
    EXPECT_EQ(chain.getFinalImage()->getWidth(), m_window->getWidth());
}

TEST_F(CPostProcessChainTest, DisplayModeFiveShowsTheGodRayMaskAndStopsTheChain)
{
    setSwitches(false, false, false, true, true);
    m_camera->getSettings().displayMode = EDisplayMode::GodRayMask;
    drawFrame(*m_camera);
    // The mask is smaller than the window: the display's variant that filters it up.
    EXPECT_EQ(passes(), std::vector<ResourceId>({program("post/god_ray_1_pass.ini"),
                                                 m_resources->loadShaderProgram("data/shader/display_pass.ini",
                                                                                {"MAGNIFY"})}));
    // The mask is drawn at half the window's size.
    EXPECT_EQ(m_renderer->getPostProcessChain().getFinalImage()->getWidth(), (m_window->getWidth() + 1) / 2);
    EXPECT_EQ(m_renderer->getPostProcessChain().getFinalImage()->getHeight(),
              (m_window->getHeight() + 1) / 2);
}

// Display modes 0 and 5 and every value outside 0 to 5 show the final image; 1 to 4 the
// G-buffer colour, depth, normals and light buffer.
struct DisplayCase
{
    int mode;
    const char* shows;
};

// "depthMode2", "finalModeMinus1": what is shown, then the mode that shows it.
std::string caseName(const DisplayCase& c)
{
    return std::string(c.shows) + "Mode" + (c.mode < 0 ? "Minus" : "") + std::to_string(std::abs(c.mode));
}

void PrintTo(const DisplayCase& c, std::ostream* out)
{
    *out << caseName(c);
}

class CPostProcessChainDisplayTest : public CPostProcessChainTest,
                                     public ::testing::WithParamInterface<DisplayCase>
{
};

TEST_P(CPostProcessChainDisplayTest, DisplayModeSelectsTheBufferShown)
{
    // Values outside the enumeration too, as a cast from a number could give.
    m_camera->getSettings().displayMode = static_cast<EDisplayMode>(GetParam().mode);
    drawFrame(*m_camera);
    const std::vector<std::uint8_t> shown = windowPixels();
    const std::string source = GetParam().shows;
    const std::vector<ResourceId>& log = passes();
    ASSERT_FALSE(log.empty());
    // The floor fills the centre: white diffuse, normal (0, 1, 0) encoded as (0.5, 1, 0.5),
    // light 0.5 from the ambient term.
    const std::size_t centre = (32 * 64 + 32) * 4;
    if (source == "final")
    {
        EXPECT_EQ(log.back(), program("display_pass.ini"));
        m_camera->getSettings().displayMode = EDisplayMode::FinalImage;
        drawFrame(*m_camera);
        EXPECT_EQ(shown, windowPixels());
    }
    else if (source == "depth")
    {
        EXPECT_EQ(log.back(), program("debug/visualize_depth_buffer_pass.ini"));
        // Grey, neither the near nor the far end of the scale.
        EXPECT_GT(shown[centre], 5);
        EXPECT_LT(shown[centre], 250);
        EXPECT_EQ(shown[centre], shown[centre + 1]);
    }
    else
    {
        const glm::ivec3 expected = source == "diffuse"  ? glm::ivec3(255, 255, 255)
                                    : source == "normal" ? glm::ivec3(128, 255, 128)
                                                         : glm::ivec3(128, 128, 128);
        EXPECT_NEAR(shown[centre + 0], expected.r, 2);
        EXPECT_NEAR(shown[centre + 1], expected.g, 2);
        EXPECT_NEAR(shown[centre + 2], expected.b, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, CPostProcessChainDisplayTest,
                         ::testing::Values(DisplayCase{1, "diffuse"}, DisplayCase{2, "depth"},
                                           DisplayCase{3, "normal"}, DisplayCase{4, "light"},
                                           DisplayCase{6, "final"}, DisplayCase{-1, "final"},
                                           DisplayCase{42, "final"}),
                         [](const ::testing::TestParamInfo<DisplayCase>& info)
                         { return caseName(info.param); });

// The renderer clears the window only when the display had nothing to show, so the
// display must say so: without a finished image or the buffer its mode asks for it draws
// nothing and returns false.
TEST_F(CPostProcessChainTest, TheDisplaySaysWhetherItDrewTheWindow)
{
    CPostProcessChain chain;
    ASSERT_TRUE(chain.init(*m_resources));
    ASSERT_TRUE(chain.initDisplay(*m_resources));
    const int width = m_window->getWidth();
    const int height = m_window->getHeight();
    EXPECT_FALSE(chain.display(*m_camera, width, height, *m_gpu, DisplaySources())) << "no frame drawn yet";
    m_camera->getSettings().displayMode = EDisplayMode::GBufferColour;
    EXPECT_FALSE(chain.display(*m_camera, width, height, *m_gpu, DisplaySources()));
    EXPECT_TRUE(chain.getPassLog().empty());

    CTexture white;
    ASSERT_TRUE(white.create(std::vector<std::uint8_t>(4, 255), 1, 1, GL_RGBA8, false));
    DisplaySources sources;
    sources.diffuseGlow = &white;
    CFrameBuffer::unbind(GL_FRAMEBUFFER);
    m_gpu->getGlState().setViewport(0, 0, width, height);
    EXPECT_TRUE(chain.display(*m_camera, width, height, *m_gpu, sources));
    EXPECT_EQ(windowPixels()[0], 255);
}

// A fog type outside 0 to 3 is no fog: with the other effects of the first pass off, that
// pass is left out as for type 0.
TEST_F(CPostProcessChainTest, FogTypesOutsideZeroToThreeAreNoFog)
{
    setSwitches(false, false, false, false, false);
    const ResourceId fogPass = program("post/fog_pass.ini");
    CShaderProgram* fog = m_gpu->getShaderProgram(fogPass);
    ASSERT_NE(fog, nullptr);
    const GLint location = glGetUniformLocation(fog->getId(), "fog_type");
    ASSERT_NE(location, -1);
    for (const auto& [fogType, expected] : std::vector<std::pair<int, int>>{{2, 2}, {7, 0}, {3, 3}, {-1, 0}})
    {
        m_camera->getSettings().fogType = fogType;
        drawFrame(*m_camera);
        const bool drawn = std::find(passes().begin(), passes().end(), fogPass) != passes().end();
        EXPECT_EQ(drawn, expected != 0) << "fog type " << fogType;
        GLint value = -99;
        glGetUniformiv(fog->getId(), location, &value);
        if (drawn)
        {
            EXPECT_EQ(value, expected) << "fog type " << fogType;
        }
    }
}

TEST_F(CPostProcessChainTest, TargetsFollowTheWindowSizeAtTheirFractionOfIt)
{
    // Every target has the window's size, half of it or a quarter (rounded up).
    const auto fractions = [&](int width, int height)
    {
        std::vector<int> found;
        for (const CTexture* target : m_renderer->getPostProcessChain().getTargetTextures())
        {
            int divisor = 0;
            for (int d : {1, 2, 4})
            {
                if (target->getWidth() == (width + d - 1) / d && target->getHeight() == (height + d - 1) / d)
                {
                    divisor = d;
                }
            }
            EXPECT_NE(divisor, 0) << target->getWidth() << "x" << target->getHeight() << " in a window of "
                                  << width << "x" << height;
            found.push_back(divisor);
        }
        return found;
    };
    drawFrame(*m_camera);
    const std::vector<int> atStart = fractions(m_window->getWidth(), m_window->getHeight());
    EXPECT_NE(std::find(atStart.begin(), atStart.end(), 1), atStart.end());
    EXPECT_NE(std::find(atStart.begin(), atStart.end(), 2), atStart.end());
    EXPECT_NE(std::find(atStart.begin(), atStart.end(), 4), atStart.end());
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{64, 64}, {121, 50}})
    {
        m_window->setSize(width, height);
        drawFrame(*m_camera);
        EXPECT_EQ(fractions(width, height), atStart);
    }
}

TEST_F(CPostProcessChainTest, TheFinishedImageIsTheIlluminatedSceneWhenThePassesAreNeutral)
{
    // The illuminated floor (white x ambient 0.5) reaches the window through the chain;
    // the pass shaders may change it, but it is neither black nor garbage.
    setSwitches(false, false, false, false, false);
    drawFrame(*m_camera);
    const std::vector<std::uint8_t> shown = windowPixels();
    const std::size_t centre = (32 * 64 + 32) * 4;
    EXPECT_GT(shown[centre], 30);
    EXPECT_EQ(shown[centre + 3], 255);
}
} // namespace

} // namespace halvorn
