#include "tools/bench/CBenchRun.h"

#include "halvorn/engine/CDemoState.h"
#include "halvorn/game/CGamePlayState.h"
#include "halvorn/graphics/CDeferredRenderer.h"
#include "halvorn/graphics/CForwardRenderer.h"
#include "halvorn/graphics/gl/CGlState.h"
#include "halvorn/graphics/gl/CTexture.h"
#include "halvorn/graphics/gl/IGraphicsResourceManager.h"
#include "halvorn/resource/IResourceManager.h"
#include "halvorn/scene/CFirstPersonCamera.h"
#include "halvorn/scene/CSceneQuery.h"
#include "halvorn/scene/CStaticCamera.h"
#include "halvorn/scene/IAnimationController.h"
#include "halvorn/scene/ICamera.h"
#include "halvorn/scene/IScene.h"
#include "tools/bench/CGlCallClock.h"
#include "tools/bench/CRawForwardLoop.h"
#include "tools/bench/CTrivialShading.h"
#include "tools/bench/SceneGenerator.h"
#include "tools/bench/Statistics.h"
#include "halvorn/window/CGlfwInputProvider.h"
#include "halvorn/window/CGlfwWindow.h"

#include <chrono>
#include <cstdio>
#include <fstream>

namespace halvorn
{

namespace
{
constexpr const char* DemoWorld = "data/world/test_1.json";
constexpr int MaxCpuFrames = 30;
constexpr int MaxPassFrames = 20;
constexpr int MaxFloorFrames = 60;
constexpr int FloorBlocks = 10;
constexpr int SceneQueryRepeats = 50;
// The chain's programs, loaded again only to learn their ids (the resource manager
// caches by path), so that the pass log can be read as names.
constexpr const char* PostPrograms[] = {"data/shader/post/depth_of_field_downsample_pass.ini",
                                        "data/shader/post/gauss_blur_horizontal_pass.ini",
                                        "data/shader/post/gauss_blur_vertical_pass.ini",
                                        "data/shader/post/fxaa_fog_dof_pass.ini",
                                        "data/shader/post/fxaa_fog_pass.ini",
                                        "data/shader/post/fog_dof_pass.ini",
                                        "data/shader/post/fog_pass.ini",
                                        "data/shader/post/god_ray_1_pass.ini",
                                        "data/shader/post/god_ray_2_pass.ini",
                                        "data/shader/post/vignette_blur_pass.ini",
                                        "data/shader/post/bloom_1_pass.ini",
                                        "data/shader/post/bloom_2_pass.ini",
                                        "data/shader/post/lens_flare_source_pass.ini",
                                        "data/shader/post/lens_flare_pass.ini",
                                        "data/shader/post/lens_flare_pass2.ini",
                                        "data/shader/post/compose_pass.ini",
                                        "data/shader/post/tonemap_pass.ini",
                                        "data/shader/post/cel_pass.ini",
                                        "data/shader/display_pass.ini"};

// "data/shader/post/lens_flare_pass2.ini" -> "lens_flare2"
std::string shortProgramName(const std::string& path)
{
    std::string name = path.substr(path.rfind('/') + 1);
    name = name.substr(0, name.rfind('.'));
    const std::size_t pass = name.find("_pass");
    if (pass != std::string::npos)
        name.erase(pass, 5);
    return name == "display" ? "copy" : name;
}

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string fixed(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", value);
    return text;
}

// The words of a pass name may not contain the blanks that separate result words.
std::string resultKey(const std::string& prefix, const std::string& pass)
{
    std::string key = prefix + pass;
    for (char& c : key)
        if (c == ' ' || c == '-' || c == ':')
            c = '_';
    return key;
}

long peakResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}
} // namespace

CBenchRun::CBenchRun(const RunConfig& config) : m_config(config) {}

CBenchRun::~CBenchRun()
{
    // The demo state unregisters its controller from the host's window and input.
    m_demo.reset();
}

bool CBenchRun::execute()
{
    if (!m_host.open(&m_passTimer, m_config.samples) || !buildScene())
        return false;
    m_passTimer.stopAll();
    nameRenderTargets();
    applyRendererSetup();
    for (int i = 0; i < m_config.warmupFrames; ++i)
        timeFrame(true);
    // Point lights make their cubes when they first need them.
    nameRenderTargets();
    measureFrames();
    measureEngineCpu();
    measureSceneQuery();
    if (m_config.renderer == ERendererSetup::Forward)
        measureRawFloor();
    else
    {
        measurePasses("pass_");
        measureShadingFloor();
    }
    const DeferredFrameStats& stats = m_host.getDeferredRenderer().getFrameStats();
    if (m_config.renderer != ERendererSetup::Forward)
    {
        m_result["drawn_objects"] = std::to_string(stats.objectsDrawn);
        m_result["shadow_cubes"] = std::to_string(stats.shadowCubesRendered);
        m_result["point_lights"] = std::to_string(stats.pointLightsDrawn);
    }
    m_result["vm_hwm_kb"] = std::to_string(peakResidentKilobytes());
    std::printf("%s\n", formatResult(m_result).c_str());
    std::fflush(stdout);
    return true;
}

bool CBenchRun::buildScene()
{
    if (m_config.scene == "game")
    {
        // The game in play: the player's ship flies on by itself, enemies spawn, the
        // mothership closes in; the game's own camera and settings until the setup below.
        auto game = std::make_unique<CGamePlayState>();
        if (!game->init(m_host.getGraphics(), m_host.getInputProvider(), &m_host.getResources()))
        {
            std::fprintf(stderr, "halvorn_bench: the game world did not load\n");
            return false;
        }
        game->onEnter();
        m_demo = std::move(game);
        return true;
    }
    if (m_config.scene == "demo")
    {
        auto demo = std::make_unique<CDemoState>(DemoWorld, &m_host.getWindow());
        if (!demo->init(m_host.getGraphics(), m_host.getInputProvider(), &m_host.getResources()))
        {
            std::fprintf(stderr, "halvorn_bench: %s did not load\n", DemoWorld);
            return false;
        }
        demo->onEnter();
        m_demo = std::move(demo);
        return true;
    }
    IScene* scene = m_host.createScene();
    m_host.setActiveScene(scene);
    if (m_config.scene == "peer" || m_config.scene == "peer-crates")
    {
        m_peerCamera = CDemoState::makeStartCamera();
        if (!buildPeerScene(*scene, m_host.getResources(), m_config.scene == "peer-crates", *m_peerCamera,
                            m_animations))
            return false;
        m_host.setActiveCamera(m_peerCamera.get());
        return true;
    }
    if (!buildGridScene(*scene, m_host.getResources(), m_config.objects, m_config.pointLights))
        return false;
    m_gridCamera = makeGridCamera(m_config.objects);
    m_host.setActiveCamera(m_gridCamera.get());
    return true;
}

void CBenchRun::update(double seconds)
{
    if (m_demo)
        m_demo->update(static_cast<float>(seconds));
    for (const auto& animation : m_animations)
        animation->update(static_cast<float>(seconds));
}

void CBenchRun::applyRendererSetup()
{
    CameraSettings& settings = m_host.getActiveCamera()->getSettings();
    const bool effects = m_config.renderer == ERendererSetup::DeferredAllOn;
    settings.fxaa = effects;
    settings.depthOfField = effects;
    settings.godRays = effects;
    settings.lensFlare = effects;
    settings.celShading = effects;
    settings.displayMode = EDisplayMode::FinalImage;
    m_host.setRenderer(m_config.renderer == ERendererSetup::Forward ? "forward" : "deferred");
}

void CBenchRun::nameRenderTargets()
{
    const CDeferredRenderer& renderer = m_host.getDeferredRenderer();
    m_passTimer.nameTexture(renderer.getDepthTexture()->getId(), "geometry");
    m_passTimer.nameTexture(renderer.getDiffuseGlowTexture()->getId(), "geometry");
    m_passTimer.nameTexture(renderer.getShadowPass().getShadowMap()->getId(), "shadow map");
    for (const CTexture* cube : renderer.getShadowPass().getShadowCubes())
        m_passTimer.nameTexture(cube->getId(), "shadow cube");
    m_passTimer.nameTexture(renderer.getLightTexture()->getId(), "lights");
    m_passTimer.nameTexture(renderer.getIlluminationTexture()->getId(), "illumination");
    for (const CTexture* target : renderer.getPostProcessChain().getTargetTextures())
        m_passTimer.nameTexture(target->getId(), "post-processing");
}

double CBenchRun::timeFrame(bool animate)
{
    const auto start = Clock::now();
    if (animate)
        update(m_lastFrameSeconds);
    m_host.drawFrame();
    m_host.presentFrame();
    const double milliseconds = millisecondsSince(start);
    m_lastFrameSeconds = milliseconds / 1000.0;
    return milliseconds;
}

void CBenchRun::measureFrames()
{
    std::vector<double> frames;
    frames.reserve(static_cast<std::size_t>(m_config.frames));
    for (int i = 0; i < m_config.frames; ++i)
        frames.push_back(timeFrame(true));
    m_result["frame_median_ms"] = fixed(median(frames));
    m_result["frame_p90_ms"] = fixed(percentile(frames, 0.9));
    m_result["frames"] = std::to_string(frames.size());
}

void CBenchRun::measureEngineCpu()
{
    // The engine's share of a frame's CPU time: what the update and the renderer's draw
    // take on the calling thread, less the time spent inside the GL driver (which on a
    // software rasteriser includes vertex work and waiting for render targets), less
    // the hooks' own cost.
    const double hookNanoseconds = CGlCallClock::hookOverheadNanoseconds();
    CGlCallClock clock;
    if (!clock.install())
    {
        m_result["engine_cpu_ms"] = "n/a";
        return;
    }
    std::vector<double> engine;
    std::vector<double> driver;
    std::vector<double> calls;
    const int frames = std::min(m_config.frames, MaxCpuFrames);
    for (int i = 0; i < frames; ++i)
    {
        glCallTotals() = GlCallTotals{};
        const auto start = Clock::now();
        update(m_lastFrameSeconds);
        m_host.drawFrame();
        const double wall = millisecondsSince(start);
        const GlCallTotals totals = glCallTotals();
        m_host.presentFrame();
        const double inDriver = static_cast<double>(totals.nanoseconds) * 1e-6;
        engine.push_back(wall - inDriver - static_cast<double>(totals.calls) * hookNanoseconds * 1e-6);
        driver.push_back(inDriver);
        calls.push_back(static_cast<double>(totals.calls));
    }
    clock.remove();
    m_result["engine_cpu_ms"] = fixed(median(engine));
    m_result["driver_cpu_ms"] = fixed(median(driver));
    m_result["gl_calls"] = fixed(median(calls));
}

void CBenchRun::measureSceneQuery()
{
    IScene& scene = *m_host.getActiveScene();
    ICamera& camera = *m_host.getActiveCamera();
    std::vector<double> samples;
    for (int i = 0; i < SceneQueryRepeats; ++i)
    {
        const auto start = Clock::now();
        CSceneQuery query(200, 100);
        scene.getVisibleObjects(camera, query);
        samples.push_back(millisecondsSince(start) * 1000.0);
    }
    m_result["scene_query_us"] = fixed(median(samples));
}

std::vector<std::string> CBenchRun::postPassNames()
{
    if (m_programNames.empty())
        for (const char* path : PostPrograms)
            m_programNames[m_host.getResources().loadShaderProgram(path)] = shortProgramName(path);
    std::vector<std::string> names;
    for (ResourceId program : m_host.getDeferredRenderer().getPostProcessChain().getPassLog())
    {
        const auto found = m_programNames.find(program);
        names.push_back(found != m_programNames.end() ? found->second : "unknown");
    }
    return names;
}

void CBenchRun::measurePasses(const std::string& prefix)
{
    if (!m_passTimer.watchAttachments() || !m_passTimer.startTiming())
        return;
    const int frames = std::min(m_config.frames, MaxPassFrames);
    for (int i = 0; i < frames; ++i)
    {
        update(m_lastFrameSeconds);
        m_passTimer.beginFrame();
        m_host.drawFrame();
        m_passTimer.endFrame();
        m_host.presentFrame();
        m_passTimer.collectFrame(postPassNames());
    }
    m_passTimer.stopAll();
    for (const auto& [pass, samples] : m_passTimer.getSamples())
        m_result[resultKey(prefix, pass)] = fixed(median(samples));
    m_passTimer.clearSamples();
}

void CBenchRun::measureShadingFloor()
{
    CTrivialShading trivial;
    if (!trivial.install())
    {
        std::fprintf(stderr, "halvorn_bench: no trivial shading, no floor\n");
        return;
    }
    std::vector<double> frames;
    const int count = std::min(m_config.frames, MaxFloorFrames);
    for (int i = 0; i < count; ++i)
        frames.push_back(timeFrame(true));
    m_result["floor_frame_median_ms"] = fixed(median(frames));
    measurePasses("floor_");
    trivial.remove();
}

void CBenchRun::measureRawFloor()
{
    // The raw loop repeats the renderer's last frame.
    timeFrame(false);
    CRawForwardLoop raw;
    if (!raw.capture(m_host.getForwardRenderer().getDrawList(), *m_host.getActiveCamera(),
                     m_host.getGpuResources()))
        return;
    // Alternating blocks share whatever load the machine carries at the time, so the
    // ratio is fairer than two long runs one after the other. Neither side updates
    // animations: the raw loop's matrices are those of one moment.
    std::vector<double> forward;
    std::vector<double> floor;
    const int blockFrames = std::max(1, m_config.frames / FloorBlocks);
    CGlfwWindow& window = m_host.getWindow();
    for (int block = 0; block < FloorBlocks; ++block)
    {
        // The raw loop set GL state behind the state cache's back.
        m_host.getGpuResources().getGlState().invalidate();
        for (int i = 0; i < blockFrames; ++i)
            forward.push_back(timeFrame(false));
        for (int i = 0; i < blockFrames; ++i)
        {
            const auto start = Clock::now();
            raw.draw(window.getWidth(), window.getHeight());
            m_host.presentFrame();
            floor.push_back(millisecondsSince(start));
        }
    }
    const double forwardMedian = median(forward);
    const double floorMedian = median(floor);
    m_result["forward_static_ms"] = fixed(forwardMedian);
    m_result["raw_floor_ms"] = fixed(floorMedian);
    m_result["raw_draws"] = std::to_string(raw.getDrawCount());
    m_result["forward_over_raw"] = fixed(floorMedian > 0.0 ? forwardMedian / floorMedian : 0.0);
}

} // namespace halvorn
