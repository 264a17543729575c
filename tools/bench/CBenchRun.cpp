#include "tools/bench/CBenchRun.h"

#include "halvorn/engine/CDemoState.h"
#include "halvorn/game/CGamePlayState.h"
#include "halvorn/graphics/CDeferredRenderer.h"
#include "halvorn/graphics/CForwardRenderer.h"
#include "halvorn/graphics/CQualityGovernor.h"
#include "halvorn/graphics/CGraphicsSystem.h"
#include "halvorn/graphics/CPassTimeline.h"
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
#include <cctype>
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
// The governed run measures once the governor has made no change for this long, or after
// the longest wait, whichever comes first.
constexpr double GovernorSettleSeconds = 4.0;
constexpr double GovernorLongestWaitSeconds = 90.0;
using Clock = std::chrono::steady_clock;

// The steady clock does not jump when the system time is set, so a difference cannot come out
// negative.
double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string fixed(double value)
{
    // Three decimals, so 1.23456 becomes "1.235". snprintf cuts off what does not fit in the
    // buffer instead of writing past it.
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", value);
    return text;
}

// "pass_03_point_light": the prefix, the pass's place in the frame (result keys sort) and
// its name in words joined by underscores, as a result word may hold no blanks.
std::string resultKey(const std::string& prefix, std::size_t place, const std::string& pass)
{
    char number[8];
    std::snprintf(number, sizeof(number), "%02zu_", place);
    std::string key = prefix + number;
    for (const char c : pass)
        if (std::isalnum(static_cast<unsigned char>(c)) != 0)
            key += c;
        else if (key.back() != '_')
            key += '_';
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
    // Every measurement runs with nothing hooked but the census's glTextureView; the pass
    // timings listen to the renderer's passes.
    if (!m_host.open(m_config.samples, m_config.width, m_config.height, &m_census) || !buildScene())
        return false;
    applyRendererSetup();
    for (int i = 0; i < m_config.warmupFrames; ++i)
        timeFrame(true);
    if (m_config.quality == "auto")
        settleGovernor();
    // Point lights make their cubes when they first need them.
    nameRenderTargets();
    const long faultsBefore = minorFaults();
    measure();
    const long faults = minorFaults() - faultsBefore;
    m_result["minor_faults"] = std::to_string(faults);
    if (m_measuredFrames > 0)
        m_result["faults_per_frame"] = fixed(static_cast<double>(faults) / m_measuredFrames);
    const FrameStats& stats = m_host.getDeferredRenderer().getFrameStats();
    if (m_config.renderer != ERendererSetup::Forward)
    {
        m_result["drawn_objects"] = std::to_string(stats.objectsDrawn);
        m_result["shadow_cubes"] = std::to_string(stats.shadowCubesRendered);
        m_result["point_lights"] = std::to_string(stats.pointLightsDrawn);
    }
    if (m_config.measurement == EMeasurement::Frames)
        measureMemory();
    if (m_config.renderer != ERendererSetup::Forward)
    {
        const CQualityGovernor& governor = m_host.getQualityGovernor();
        m_result["quality_level"] = qualityLevelName(governor.getQuality().level);
        m_result["render_scale"] = fixed(governor.getQuality().renderScale);
        if (m_config.quality == "auto")
            m_result["governor_changes_measured"] = std::to_string(governor.getChangeCount() - m_settledChanges);
    }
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

void CBenchRun::settleGovernor()
{
    const CQualityGovernor& governor = m_host.getQualityGovernor();
    const auto start = Clock::now();
    auto lastChange = start;
    int changes = governor.getChangeCount();
    while (millisecondsSince(lastChange) < GovernorSettleSeconds * 1000.0 &&
           millisecondsSince(start) < GovernorLongestWaitSeconds * 1000.0)
    {
        timeFrame(true);
        if (governor.getChangeCount() != changes)
        {
            changes = governor.getChangeCount();
            lastChange = Clock::now();
        }
    }
    m_settledChanges = changes;
    m_result["governor_changes"] = std::to_string(changes);
    m_result["governor_settled_s"] = fixed(std::chrono::duration<double>(lastChange - start).count());
}

// At most one of the two parts has work: the demo and game branches return before a scene could
// add to m_animations, and the peer branch leaves m_demo empty.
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
    m_host.setQuality(m_config.quality, m_config.targetFps);
}

void CBenchRun::nameRenderTargets()
{
    const CDeferredRenderer& renderer = m_host.getDeferredRenderer();
    auto name = [this](const CTexture* texture, const std::string& kind)
    {
        if (texture != nullptr)
            m_census.nameTexture(texture->getId(), kind);
    };
    name(renderer.getDepthTexture().get(), "g-buffer");
    name(renderer.getDiffuseGlowTexture().get(), "g-buffer");
    name(renderer.getNormalSpecularTexture().get(), "g-buffer");
    name(renderer.getShadowPass().getShadowMap().get(), "shadow map");
    name(renderer.getShadowPass().getStillMap().get(), "still map");
    for (const CTexture* cube : renderer.getShadowPass().getShadowCubes())
        name(cube, "shadow cubes");
    name(renderer.getLightTexture().get(), "light buffer");
    name(renderer.getIlluminationTexture().get(), "illumination");
    for (const CTexture* target : renderer.getPostProcessChain().getTargetTextures())
        name(target, "post targets");
}

// The returned time covers the update, the draw, the swap and the event poll. The update steps by
// the length of the previous frame, so after a 20 ms frame animations move on by 0.02 s and keep
// to real time. A frame that is not animated still records its length.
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
    // A new query object is made in each repeat, so no results carry over, and its construction is
    // part of the sample. The factor of 1000 turns milliseconds into microseconds.
    for (int i = 0; i < SceneQueryRepeats; ++i)
    {
        const auto start = Clock::now();
        CSceneQuery query(200, 100);
        scene.getVisibleObjects(camera, query);
        samples.push_back(millisecondsSince(start) * 1000.0);
    }
    m_result["scene_query_us"] = fixed(median(samples));
}

void CBenchRun::measurePasses(const std::string& prefix)
{
    // The graphics system's own timeline hears every pass: timestamps at each one's begin
    // and end, read back in the next frame. One frame more than measured, whose start reads
    // the last one.
    CGraphicsSystem& graphics = m_host.getGraphicsSystem();
    const int frames = std::min(m_config.frames, MaxPassFrames);
    graphics.setPassTimingShown(true);
    for (int i = 0; i <= frames; ++i)
    {
        update(m_lastFrameSeconds);
        m_host.drawFrame();
        m_host.presentFrame();
    }
    graphics.setPassTimingShown(false);
    const std::deque<FramePassTimes>& history = graphics.getPassTimeline()->getHistory();
    // Passes in the order of the newest frame; a pass missing from a frame took no time there.
    const FramePassTimes& newest = history.back();
    const std::size_t first = history.size() > static_cast<std::size_t>(frames)
                                  ? history.size() - static_cast<std::size_t>(frames)
                                  : 0;
    for (std::size_t place = 0; place < newest.size(); ++place)
    {
        std::vector<double> samples;
        for (std::size_t frame = first; frame < history.size(); ++frame)
        {
            double milliseconds = 0.0;
            for (const PassTime& pass : history[frame])
                if (pass.name == newest[place].name)
                    milliseconds = pass.milliseconds;
            samples.push_back(milliseconds);
        }
        m_result[resultKey(prefix, place, newest[place].name)] = fixed(median(samples));
    }
}

// The trivial shading has to stay installed through both the plain frames and measurePasses(),
// because each supplies one half of the floor. The plain frames come first, while the pass timer
// is stopped.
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
    // Targets made during the measured frames (the still map, a cube) get their names too.
    nameRenderTargets();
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
