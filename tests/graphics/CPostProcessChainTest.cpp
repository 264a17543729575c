#include "support/DeferredRendererTestSupport.h"

#include "halvorn/graphics/CPostProcessChain.h"
#include "halvorn/graphics/CTransformCache.h"
#include "halvorn/graphics/FrameContext.h"
#include "halvorn/graphics/FrameStats.h"
#include "halvorn/graphics/IPostEffect.h"
#include "halvorn/graphics/PostChainPlan.h"
#include "halvorn/graphics/gl/CFrameBuffer.h"
#include "halvorn/graphics/gl/CGlState.h"
#include "halvorn/graphics/gl/CShaderProgram.h"
#include "halvorn/graphics/gl/CTexture.h"
#include "halvorn/scene/CSceneQuery.h"
#include "support/CPassRecorder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <unistd.h>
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
        // The base SetUp may have skipped or failed, and then there is no scene to add to.
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        addFloor();
        // White light at 0.5 on the white floor gives the light buffer the 0.5 that the display
        // mode test expects.
        m_scene->setAmbientLight(glm::vec3(1.0f), 0.5f);
        m_camera = makeCamera(glm::vec3(0.0f, 5.0f, 5.0f), glm::vec3(0.0f));
    }

    // The passes of one frame, as the frame's listener heard them begin.
    std::vector<std::string> framePasses()
    {
        CPassRecorder recorder;
        m_renderer->setPassListeners({&recorder});
        drawFrame(*m_camera);
        m_renderer->setPassListeners({});
        return recorder.m_passes;
    }

    // The frame's passes from the first of the chain's to the display.
    std::vector<std::string> chainPasses()
    {
        std::vector<std::string> passes = framePasses();
        const auto illumination = std::find(passes.begin(), passes.end(), "illumination");
        EXPECT_NE(illumination, passes.end());
        return illumination == passes.end() ? passes : std::vector<std::string>(illumination + 1, passes.end());
    }

    // What the plan says for the camera's settings, with the renderer's display after it.
    std::vector<std::string> plannedPasses() const
    {
        std::vector<std::string> names;
        for (const char* name : planPostChain(m_camera->getSettings(), true).passNames())
        {
            names.emplace_back(name);
        }
        names.emplace_back("display");
        return names;
    }

    // Sets the five switches together, so that no case depends on the defaults of the camera
    // settings.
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

// The chain runs the passes its plan names, in order (the plan's own cases are tested
// without GL): with every effect on, with the switchable ones off and fog, and for the mask.
TEST_F(CPostProcessChainTest, TheFrameRunsThePassesThePlanNames)
{
    setSwitches(true, true, true, true, true);
    EXPECT_EQ(chainPasses(), plannedPasses());
    setSwitches(false, false, false, false, false);
    m_camera->getSettings().fogType = 2;
    EXPECT_EQ(chainPasses(), plannedPasses());
    m_camera->getSettings().displayMode = EDisplayMode::GodRayMask;
    EXPECT_EQ(chainPasses(), plannedPasses());
}

TEST_F(CPostProcessChainTest, TheFinalImageIsTheLastEffectThatRan)
{
    const CPostProcessChain& chain = m_renderer->getPostProcessChain();
    // Everything but cel shading is on, so tone mapping is the last effect and its target is the
    // final image.
    setSwitches(true, true, true, true, false);
    drawFrame(*m_camera);
    // Kept as an address to compare with after the next frame; it is not dereferenced again by
    // then.
    const CTexture* toneMapped = chain.getFinalImage().get();
    EXPECT_EQ(toneMapped->getWidth(), m_window->getWidth());
    setSwitches(true, true, true, true, true);
    drawFrame(*m_camera);
    EXPECT_NE(chain.getFinalImage().get(), toneMapped) << "cel shading draws into a target of its own";
    EXPECT_EQ(chain.getFinalImage()->getWidth(), m_window->getWidth());
}

namespace
{
// Mixes the image so far with its negative by "amount": 1 inverts it.
class CInvertEffect : public IPostEffect
{
public:
    CInvertEffect(const char* name, ResourceId program) : m_name(name), m_program(program) {}
    const char* getName() const override { return m_name; }
    ResourceId getProgram() const override { return m_program; }
    bool isEnabled(const CameraSettings&) const override { return m_enabled; }
    void setUniforms(CShaderProgram& program) const override { program.setUniform("amount", 1.0f); }

    bool m_enabled = true;

private:
    const char* m_name;
    ResourceId m_program;
};

// The program file of an effect, written where the test can find it.
std::string writeInvertProgram()
{
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("post_effect_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "invert.frag") << "#version 430 core\n#include \"post.glsl\"\n"
                                             "uniform sampler2D scene_texture;\nuniform float amount;\n"
                                             "out vec3 color;\nvoid main()\n{\n"
                                             "    vec3 scene = texelHere(scene_texture);\n"
                                             "    color = mix(scene, 1.0 - scene, amount);\n}\n";
    std::ofstream(folder / "invert.ini") << "[vertex]\nfile=data/shader/screen_quad.vert\n[fragment]\nfile="
                                         << (folder / "invert.frag").string() << "\n";
    return (folder / "invert.ini").string();
}

bool isNegativeOf(const std::vector<std::uint8_t>& image, const std::vector<std::uint8_t>& of)
{
    for (std::size_t i = 0; i < image.size(); ++i)
    {
        if (i % 4 != 3 && std::abs(int(image[i]) + int(of[i]) - 255) > 1)
        {
            return false;
        }
    }
    return true;
}
} // namespace

// Effects of one's own run after the chain's passes, in the order added, each reading the
// image before it; what the last one drew is what the display shows. A disabled effect, or
// one whose program did not build, is left out and the image is as before.
TEST_F(CPostProcessChainTest, EffectsOfOnesOwnRunLastInOrderAndWhatTheyDrawIsShown)
{
    const ResourceId program = m_resources->loadShaderProgram(writeInvertProgram());
    ASSERT_NE(program, InvalidResourceId);
    setSwitches(false, false, false, false, false);
    drawFrame(*m_camera);
    const std::vector<std::uint8_t> plain = windowPixels();
    std::vector<std::string> passes = plannedPasses();

    auto first = std::make_shared<CInvertEffect>("invert", program);
    ASSERT_TRUE(m_renderer->addPostEffect(first));
    passes.insert(passes.end() - 1, "invert");
    EXPECT_EQ(chainPasses(), passes);
    EXPECT_TRUE(isNegativeOf(windowPixels(), plain)) << "the display shows the effect's image";

    auto second = std::make_shared<CInvertEffect>("invert again", program);
    ASSERT_TRUE(m_renderer->addPostEffect(second));
    ASSERT_TRUE(m_renderer->addPostEffect(std::make_shared<CInvertEffect>("no program", InvalidResourceId)));
    passes.insert(passes.end() - 1, "invert again");
    EXPECT_EQ(chainPasses(), passes);
    EXPECT_EQ(windowPixels(), plain) << "the second reads what the first drew";

    first->m_enabled = false;
    passes.erase(std::find(passes.begin(), passes.end(), "invert"));
    EXPECT_EQ(chainPasses(), passes);
    EXPECT_TRUE(isNegativeOf(windowPixels(), plain));
    EXPECT_FALSE(m_renderer->addPostEffect(nullptr));
}

TEST_F(CPostProcessChainTest, DisplayModeFiveShowsTheGodRayMaskAndStopsTheChain)
{
    setSwitches(false, false, false, true, true);
    m_camera->getSettings().displayMode = EDisplayMode::GodRayMask;
    EXPECT_EQ(chainPasses(), (std::vector<std::string>{"god-ray mask", "display"}));
    // The mask is drawn at half the window's size.
    EXPECT_EQ(m_renderer->getPostProcessChain().getFinalImage()->getWidth(), (m_window->getWidth() + 1) / 2);
    EXPECT_EQ(m_renderer->getPostProcessChain().getFinalImage()->getHeight(),
              (m_window->getHeight() + 1) / 2);
}

// Drawn at a reduced render scale, an image of the chain's size reaches the window
// through the upscaler, the god-ray mask (smaller still) through the filtered copy, and
// the depth view draws as at scale 1.
TEST_F(CPostProcessChainTest, BelowScaleOneTheDisplayUpscalesWhatTheChainDrew)
{
    const auto program = [this](const char* file)
    { return m_resources->loadShaderProgram(std::string("data/shader/") + file); };
    const ResourceId upscale = program("upscale_pass.ini");
    const ResourceId magnify = m_resources->loadShaderProgram("data/shader/display_pass.ini", {"MAGNIFY"});
    const struct
    {
        EDisplayMode mode;
        ResourceId last;
    } cases[] = {{EDisplayMode::FinalImage, upscale},
                 {EDisplayMode::GBufferColour, upscale},
                 {EDisplayMode::LightBuffer, upscale},
                 {EDisplayMode::Depth, program("debug/visualize_depth_buffer_pass.ini")},
                 {EDisplayMode::GodRayMask, magnify}};
    m_renderer->setQuality({EQualityLevel::High, 0.5f});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        m_camera->getSettings().displayMode = c.mode;
        drawFrame(*m_camera);
        EXPECT_EQ(m_renderer->getPostProcessChain().getDisplayProgram(), c.last);
    }
    // At scale 1 the finished image is copied texel for texel.
    m_renderer->setQuality({EQualityLevel::High, 1.0f});
    m_camera->getSettings().displayMode = EDisplayMode::FinalImage;
    drawFrame(*m_camera);
    EXPECT_EQ(m_renderer->getPostProcessChain().getDisplayProgram(), program("display_pass.ini"));
}

// Display modes 0 and 5 and every value outside 0 to 5 show the final image; 1 to 4 the
// G-buffer colour, depth, normals and light buffer.
struct DisplayCase
{
    // A plain int and not the enumeration, so that values such as -1 and 42 can be listed.
    int mode;
    const char* shows;
};

// "depthMode2", "finalModeMinus1": what is shown, then the mode that shows it.
std::string caseName(const DisplayCase& c)
{
    // Test names may not hold a minus sign, so it is spelled out: -1 with "final" gives
    // "finalModeMinus1".
    return std::string(c.shows) + "Mode" + (c.mode < 0 ? "Minus" : "") + std::to_string(std::abs(c.mode));
}

// GoogleTest finds this overload through the argument's type and prints the readable name in place
// of the raw bytes.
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
    // The floor fills the centre: white diffuse, normal (0, 1, 0) encoded as (0.5, 1, 0.5),
    // light 0.5 from the ambient term.
    const std::size_t centre = (32 * 64 + 32) * 4;
    if (source == "final")
    {
        m_camera->getSettings().displayMode = EDisplayMode::FinalImage;
        drawFrame(*m_camera);
        EXPECT_EQ(shown, windowPixels());
    }
    else if (source == "depth")
    {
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

// Mode 5 is left out because its mask is checked in a test of its own, and the plain final mode
// serves as the reference inside the "final" branch.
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
    CSceneQuery query(1, 1);
    CTransformCache transforms;
    const std::vector<IPassListener*> listeners;
    FrameStats stats;
    const FrameContext frame{*m_scene,
                             *m_camera,
                             query,
                             m_window->getWidth(),
                             m_window->getHeight(),
                             m_window->getWidth(),
                             m_window->getHeight(),
                             *m_gpu,
                             m_gpu->getGlState(),
                             transforms,
                             listeners,
                             stats};
    // The window cleared to a colour no display draws, as a sign of what was left alone.
    CFrameBuffer::unbind(GL_FRAMEBUFFER);
    m_gpu->getGlState().setViewport(0, 0, frame.width, frame.height);
    m_gpu->getGlState().setRaster(ScreenPassRaster);
    m_gpu->getGlState().clearColorDepthStencil(glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_FALSE(chain.display(frame, DisplaySources())) << "no frame drawn yet";
    m_camera->getSettings().displayMode = EDisplayMode::GBufferColour;
    EXPECT_FALSE(chain.display(frame, DisplaySources()));
    EXPECT_EQ(windowPixels()[1], 255) << "nothing was drawn";

    CTexture white;
    ASSERT_TRUE(white.create(std::vector<std::uint8_t>(4, 255), 1, 1, GL_RGBA8, false));
    DisplaySources sources;
    sources.diffuseGlow = &white;
    EXPECT_TRUE(chain.display(frame, sources));
    EXPECT_EQ(windowPixels()[0], 255);
}

// A fog type outside 0 to 3 is no fog: with the other effects of the first pass off, that
// pass is left out as for type 0.
TEST_F(CPostProcessChainTest, FogTypesOutsideZeroToThreeAreNoFog)
{
    setSwitches(false, false, false, false, false);
    CShaderProgram* fog = m_gpu->getShaderProgram(m_resources->loadShaderProgram("data/shader/post/fog_pass.ini"));
    ASSERT_NE(fog, nullptr);
    const GLint location = glGetUniformLocation(fog->getId(), "fog_type");
    ASSERT_NE(location, -1);
    for (const auto& [fogType, expected] : std::vector<std::pair<int, int>>{{2, 2}, {7, 0}, {3, 3}, {-1, 0}})
    {
        m_camera->getSettings().fogType = fogType;
        const std::vector<std::string> passes = chainPasses();
        const bool drawn = std::find(passes.begin(), passes.end(), "fog") != passes.end();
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
        // Holds one divisor per target in the chain's order, which lets the lists of two window
        // sizes be compared directly.
        std::vector<int> found;
        for (const CTexture* target : m_renderer->getPostProcessChain().getTargetTextures())
        {
            int divisor = 0;
            for (int d : {1, 2, 4})
            {
                // Width and height must both match the same divisor. For 121 x 50 the accepted
                // sizes are 121 x 50, 61 x 25 and 31 x 13.
                if (target->getWidth() == (width + d - 1) / d && target->getHeight() == (height + d - 1) / d)
                {
                    divisor = d;
                }
            }
            // A divisor still at 0 means that no fraction fitted, for instance a target left at
            // the previous window's size.
            EXPECT_NE(divisor, 0) << target->getWidth() << "x" << target->getHeight() << " in a window of "
                                  << width << "x" << height;
            found.push_back(divisor);
        }
        return found;
    };
    drawFrame(*m_camera);
    const std::vector<int> atStart = fractions(m_window->getWidth(), m_window->getHeight());
    // The three searches make sure that full, half and quarter size really occur; otherwise the
    // comparison below could pass without covering them.
    EXPECT_NE(std::find(atStart.begin(), atStart.end(), 1), atStart.end());
    EXPECT_NE(std::find(atStart.begin(), atStart.end(), 2), atStart.end());
    EXPECT_NE(std::find(atStart.begin(), atStart.end(), 4), atStart.end());
    // The odd width and the height of 50, which four does not divide, bring the rounding up into
    // play.
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{64, 64}, {121, 50}})
    {
        m_window->setSize(width, height);
        drawFrame(*m_camera);
        // Equal lists mean the same number of targets, each at its former fraction. The targets
        // are looked at after a frame because drawing is what adapts them to the new size.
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
    // A loose lower bound, as fog, vignette, bloom and tone mapping still run with the switches
    // off and may shift the floor's value.
    EXPECT_GT(shown[centre], 30);
    EXPECT_EQ(shown[centre + 3], 255);
}
} // namespace

} // namespace halvorn
