#include "halvorn/graphics/CForwardRenderer.h"
#include "halvorn/graphics/IPassListener.h"
#include "halvorn/graphics/gl/CGlState.h"
#include "support/CHostileGlState.h"
#include "support/DeferredRendererTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace halvorn
{

// Every pass states the GL state it draws with: it draws the same whatever the pass before
// it left. Each case leaves the worst state a pass could (CHostileGlState) just before one
// pass begins, and the frame must come out exactly as a frame drawn after a clean one.
namespace
{
constexpr int WindowSize = 64;

struct PassCase
{
    const char* name;
    // The pass before which the hostile state is left, as the pass names itself.
    const char* pass;
    EDisplayMode displayMode;
};

// Leaves the hostile state each time the named pass begins.
class CSpoiler : public IPassListener
{
public:
    CSpoiler(const CHostileGlState& hostile, CGlState& gl, const char* pass) : m_hostile(hostile), m_gl(gl), m_pass(pass)
    {
    }
    void onPassBegin(const char* pass) override
    {
        if (std::strcmp(pass, m_pass) == 0)
        {
            m_hostile.leaveIn(m_gl);
            ++m_spoiled;
        }
    }
    void onPassEnd(const char*, const std::vector<PassImage>&) override {}

    int m_spoiled = 0;

private:
    const CHostileGlState& m_hostile;
    CGlState& m_gl;
    const char* m_pass;
};

void PrintTo(const PassCase& c, std::ostream* out)
{
    *out << c.name;
}

class PassIsolationGlTest : public DeferredRendererGlTest, public ::testing::WithParamInterface<PassCase>
{
protected:
    void SetUp() override
    {
        DeferredRendererGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        m_forward = createForwardRenderer(m_resources.get());
        ASSERT_NE(m_forward, nullptr);
        m_hostile = std::make_unique<CHostileGlState>();
        // A floor, a box casting shadows, a shadowed point light around the camera, one
        // beside it, and a shadowed sun: every pass of the frame has work to do.
        addFloor();
        addBox(glm::vec3(0.0f, 0.5f, -1.0f), glm::vec3(1.0f));
        m_scene->setAmbientLight(glm::vec3(1.0f), 0.2f);
        m_scene->addPointLight(glm::vec3(0.0f, 3.0f, 3.0f), 6.0f, glm::vec3(1.0f, 0.8f, 0.6f), 1.0f, true);
        m_scene->addPointLight(glm::vec3(2.0f, 1.0f, -2.0f), 2.5f, glm::vec3(0.2f, 0.4f, 1.0f), 2.0f, true);
        m_scene->addDirectionalLight(glm::vec3(0.3f, -1.0f, 0.2f), glm::vec3(1.0f), 0.5f, true);
        m_camera = makeCamera(glm::vec3(0.0f, 3.0f, 4.0f), glm::vec3(0.0f, 0.0f, -1.0f));
    }

    void TearDown() override
    {
        m_hostile.reset();
        m_forward.reset();
        DeferredRendererGlTest::TearDown();
    }

    // The window after one frame of the renderer.
    std::vector<std::uint8_t> frame(IRenderer& renderer)
    {
        renderer.draw(m_scene.get(), m_camera.get(), m_window.get(), m_gpu.get());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return readPixelsRgba(0, 0, WindowSize, WindowSize);
    }

    std::unique_ptr<IRenderer> m_forward;
    std::unique_ptr<CHostileGlState> m_hostile;
    std::unique_ptr<CStaticCamera> m_camera;
};

TEST_P(PassIsolationGlTest, PassDrawsTheSameAfterTheWorstStateAPassCanLeave)
{
    const PassCase& c = GetParam();
    m_camera->getSettings().displayMode = c.displayMode;
    IRenderer& renderer = std::strcmp(c.pass, "forward") == 0 ? *m_forward : *m_renderer;
    // A frame first, so that nothing the first frame of a renderer does differs.
    frame(renderer);
    const std::vector<std::uint8_t> clean = frame(renderer);
    const std::vector<glm::vec4> cleanLight = readTexture(*m_renderer->getLightTexture());

    CSpoiler spoiler(*m_hostile, m_gpu->getGlState(), c.pass);
    renderer.setPassListeners({&spoiler});
    const std::vector<std::uint8_t> spoiled = frame(renderer);
    renderer.setPassListeners({});
    ASSERT_GT(spoiler.m_spoiled, 0) << "no pass named \"" << c.pass << "\" ran";

    std::size_t differing = 0;
    for (std::size_t i = 0; i < clean.size(); ++i)
    {
        differing += clean[i] != spoiled[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u) << "bytes of the window that differ after a hostile state before \"" << c.pass
                             << "\"";
    EXPECT_TRUE(readTexture(*m_renderer->getLightTexture()) == cleanLight) << "the light buffer differs";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

const PassCase PassCases[] = {
    {"geometry", "geometry", EDisplayMode::FinalImage},
    {"ambient", "ambient", EDisplayMode::FinalImage},
    {"shadow_cube", "shadow cube", EDisplayMode::FinalImage},
    {"point_light", "point light", EDisplayMode::FinalImage},
    {"shadow_map", "shadow map", EDisplayMode::FinalImage},
    {"directional_light", "directional light", EDisplayMode::FinalImage},
    {"illumination", "illumination", EDisplayMode::FinalImage},
    {"depth_of_field_downsample", "depth of field downsample", EDisplayMode::FinalImage},
    {"first_post_pass", "anti-aliasing and depth of field", EDisplayMode::FinalImage},
    {"god_rays", "god rays", EDisplayMode::FinalImage},
    {"bloom_glow", "bloom glow", EDisplayMode::FinalImage},
    {"tone_mapping", "tone mapping", EDisplayMode::FinalImage},
    {"display", "display", EDisplayMode::FinalImage},
    {"display_of_the_depth", "display", EDisplayMode::Depth},
    {"display_of_the_light_buffer", "display", EDisplayMode::LightBuffer},
    {"forward", "forward", EDisplayMode::FinalImage},
};

INSTANTIATE_TEST_SUITE_P(EveryPass, PassIsolationGlTest, ::testing::ValuesIn(PassCases),
                         [](const ::testing::TestParamInfo<PassCase>& info)
                         { return std::string(info.param.name); });

// With the camera inside a light's sphere, the volume test is GREATER against front faces.
// A forward frame right after must still draw the scene.
TEST_F(PassIsolationGlTest, ForwardFrameAfterADeferredFrameFromInsideAPointLightDrawsTheScene)
{
    auto inside = makeCamera(glm::vec3(0.0f, 2.5f, 2.5f), glm::vec3(0.0f, 0.0f, -1.0f));
    m_renderer->draw(m_scene.get(), inside.get(), m_window.get(), m_gpu.get());
    ASSERT_EQ(m_renderer->getFrameStats().pointLightsDrawn, 2);

    m_forward->draw(m_scene.get(), inside.get(), m_window.get(), m_gpu.get());
    const std::vector<std::uint8_t> pixels = readPixelsRgba(0, 0, WindowSize, WindowSize);
    // The floor and box cover the lower part of the view; the forward clear is grey 153.
    int drawn = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4)
    {
        const bool grey = std::abs(pixels[i] - 153) <= 2 && std::abs(pixels[i + 1] - 153) <= 2 &&
                          std::abs(pixels[i + 2] - 153) <= 2;
        drawn += grey ? 0 : 1;
    }
    EXPECT_GT(drawn, WindowSize * WindowSize / 3) << "pixels the forward frame drew";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
} // namespace

} // namespace halvorn
