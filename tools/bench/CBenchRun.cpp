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
#include "halvorn/window/CGlfwInputProvider.h"
#include "halvorn/window/CGlfwWindow.h"
#include "tools/bench/CGlCallClock.h"
#include "tools/bench/CRawForwardLoop.h"
#include "tools/bench/CTrivialShading.h"
#include "tools/bench/GlEntryHook.h"
#include "tools/bench/SceneGenerator.h"
#include "tools/bench/Statistics.h"

#include <sys/resource.h>

#include <algorithm>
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

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Result words are separated by blanks.
std::string withoutBlanks(std::string text)
{
    for (char& c : text)
        if (c == ' ')
            c = '_';
    return text;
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
    // Only the pass timings watch the framebuffer attachments, from before the renderers
    // make their targets; every other measurement runs with nothing hooked but the
    // census's glTextureView.
    const bool timesPasses =
        m_config.measurement == EMeasurement::Passes || m_config.measurement == EMeasurement::Floor;
    if (!m_host.open(timesPasses ? &m_passTimer : nullptr, m_config.samples, m_config.width, m_config.height,
                     &m_census) ||
        !buildScene())
        return false;
    m_passTimer.stopAll();
    applyRendererSetup();
    for (int i = 0; i < m_config.warmupFrames; ++i)
        timeFrame(true);
    // Point lights make their cubes when they first need them.
    nameRenderTargets();
    const long faultsBefore = minorFaults();
    measure();
    const long faults = minorFaults() - faultsBefore;
    m_result["minor_faults"] = std::to_string(faults);
    if (m_measuredFrames > 0)
        m_result["faults_per_frame"] = fixed(static_cast<double>(faults) / m_measuredFrames);
    const DeferredFrameStats& stats = m_host.getDeferredRenderer().getFrameStats();
    if (m_config.renderer != ERendererSetup::Forward)
    {
        m_result["drawn_objects"] = std::to_string(stats.objectsDrawn);
        m_result["shadow_cubes"] = std::to_string(stats.shadowCubesRendered);
        m_result["point_lights"] = std::to_string(stats.pointLightsDrawn);
    }
    if (m_config.measurement == EMeasurement::Frames)
        measureMemory();
    m_result["vm_hwm_kb"] = std::to_string(peakResidentKilobytes());
    std::printf("%s\n", formatResult(m_result).c_str());
    std::fflush(stdout);
    return true;
}

void CBenchRun::measure()
{
    switch (m_config.measurement)
    {
    case EMeasurement::Frames:
        measureFrames();
        break;
    case EMeasurement::EngineCpu:
        measureEngineCpu();
        measureSceneQuery();
        break;
    case EMeasurement::Passes:
        measurePasses("pass_");
        break;
    case EMeasurement::Floor:
        measureShadingFloor();
        break;
    case EMeasurement::RawGl:
        measureRawFloor();
        break;
    case EMeasurement::Calls:
        countCalls();
        break;
    }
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
    m_gridCamera = makeGridCamera(m_config.objects, m_config.width, m_config.height);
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
    auto name = [this](const CTexture* texture, const std::string& pass, const std::string& kind)
    {
        if (texture == nullptr)
            return;
        m_passTimer.nameTexture(texture->getId(), pass);
        m_census.nameTexture(texture->getId(), kind);
    };
    name(renderer.getDepthTexture().get(), "geometry", "g-buffer");
    name(renderer.getDiffuseGlowTexture().get(), "geometry", "g-buffer");
    name(renderer.getNormalSpecularTexture().get(), "geometry", "g-buffer");
    name(renderer.getShadowPass().getShadowMap().get(), "shadow map", "shadow map");
    for (const CTexture* cube : renderer.getShadowPass().getShadowCubes())
        name(cube, "shadow cube", "shadow cubes");
    name(renderer.getLightTexture().get(), "lights", "light buffer");
    name(renderer.getIlluminationTexture().get(), "illumination", "illumination");
    for (const CTexture* target : renderer.getPostProcessChain().getTargetTextures())
        name(target, "post-processing", "post targets");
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
    m_measuredFrames = m_config.frames;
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
        CGlCallClock::reset();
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
    m_measuredFrames = frames;
    m_result["gl_entries_hooked"] = std::to_string(clock.getHookedCount());
    m_result["gl_entries_listed"] = std::to_string(CGlCallClock::getListedCount());
    clock.remove();
    m_result["engine_cpu_ms"] = fixed(median(engine));
    m_result["driver_cpu_ms"] = fixed(median(driver));
    m_result["gl_calls"] = fixed(median(calls));
}

void CBenchRun::countCalls()
{
    // One line per frame: the calls the clock saw, per entry point. The frames are drawn
    // as the clock's frames are, each ended by a buffer swap, so that a trace of the same
    // process taken by another route can be cut at the swaps and compared.
    CGlCallClock clock;
    if (!clock.install())
        return;
    for (int i = 0; i < m_config.frames; ++i)
    {
        CGlCallClock::reset();
        update(m_lastFrameSeconds);
        m_host.drawFrame();
        std::string line = "calls " + std::to_string(m_config.warmupFrames + i);
        for (const auto& [entry, count] : CGlCallClock::callsByEntry())
            line += " " + entry + "=" + std::to_string(count);
        m_host.presentFrame();
        std::printf("%s\n", line.c_str());
    }
    m_measuredFrames = m_config.frames;
    m_result["gl_entries_hooked"] = std::to_string(clock.getHookedCount());
    clock.remove();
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
    // The raw loop repeats the renderer's last frame, then draws alone: the forward
    // renderer's own frames come from a run of their own.
    timeFrame(false);
    CRawForwardLoop raw;
    if (!raw.capture(m_host.getForwardRenderer().getDrawList(), *m_host.getActiveCamera(),
                     m_host.getGpuResources()))
        return;
    std::vector<double> floor;
    floor.reserve(static_cast<std::size_t>(m_config.frames));
    CGlfwWindow& window = m_host.getWindow();
    for (int i = 0; i < m_config.frames; ++i)
    {
        const auto start = Clock::now();
        raw.draw(window.getWidth(), window.getHeight());
        m_host.presentFrame();
        floor.push_back(millisecondsSince(start));
    }
    m_host.getGpuResources().getGlState().invalidate();
    m_measuredFrames = m_config.frames;
    m_result["raw_floor_ms"] = fixed(median(floor));
    m_result["raw_draws"] = std::to_string(raw.getDrawCount());
}

void CBenchRun::measureMemory()
{
    CGlfwWindow& window = m_host.getWindow();
    const std::vector<CGpuMemoryCensus::Item> items = m_census.take(window.getWidth(), window.getHeight());
    double total = 0.0;
    for (const auto& [kind, bytes] : CGpuMemoryCensus::byKind(items))
    {
        m_result[withoutBlanks("gpu_mb_" + kind)] = fixed(bytes / (1024.0 * 1024.0));
        total += bytes;
    }
    m_result["gpu_mb_total"] = fixed(total / (1024.0 * 1024.0));
    // The largest objects one by one, so that a part that grew shows by name and shape.
    std::vector<CGpuMemoryCensus::Item> largest = items;
    std::sort(largest.begin(), largest.end(),
              [](const CGpuMemoryCensus::Item& a, const CGpuMemoryCensus::Item& b)
              { return a.bytes > b.bytes; });
    constexpr std::size_t Listed = 12;
    for (std::size_t i = 0; i < std::min(Listed, largest.size()); ++i)
    {
        char key[32];
        std::snprintf(key, sizeof(key), "gpu_item_%02zu", i);
        m_result[key] = withoutBlanks(largest[i].kind + ":" + largest[i].description + ":" +
                                      fixed(largest[i].bytes / (1024.0 * 1024.0)));
    }
}

} // namespace halvorn
