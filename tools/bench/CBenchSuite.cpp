#include "tools/bench/CBenchSuite.h"

#include "tools/bench/CChildProcess.h"
#include "tools/bench/CStartupProbe.h"
#include "tools/bench/Statistics.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace halvorn
{

namespace
{
constexpr unsigned RunTimeoutSeconds = 900;
constexpr int ObjectCounts[] = {100, 1000, 5000};
constexpr int LightCounts[] = {0, 4, 16};
constexpr ERendererSetup Setups[] = {ERendererSetup::DeferredAllOn, ERendererSetup::DeferredAllOff,
                                     ERendererSetup::Forward};
constexpr const char* Passes[] = {"geometry",     "shadow_map",      "shadow_cube", "lights",
                                  "illumination", "post_processing", "display",     "other"};

std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

std::string value(const RunResult& result, const std::string& key)
{
    const auto found = result.find(key);
    return found == result.end() ? "-" : found->second;
}

double number(const RunResult& result, const std::string& key)
{
    const auto found = result.find(key);
    if (found == result.end())
        return 0.0;
    try
    {
        return std::stod(found->second);
    }
    catch (...)
    {
        return 0.0;
    }
}

// The demo world brings its own lights; the renderer's count says how many it drew.
int pointLights(const RunConfig& config, const RunResult& result)
{
    if (config.scene != "demo")
        return config.pointLights;
    const auto found = result.find("point_lights");
    return found == result.end() ? 0 : std::atoi(found->second.c_str());
}

std::string sceneName(const RunConfig& config)
{
    if (config.scene == "demo")
        return "demo world";
    if (config.scene == "game")
        return "game";
    const std::string single = config.samples == 0 ? " 1x" : "";
    if (config.scene == "peer")
        return "peer cubes" + single;
    if (config.scene == "peer-crates")
        return "peer crates" + single;
    return std::to_string(config.objects) + " obj";
}

bool sameScene(const RunConfig& a, const RunConfig& b)
{
    return a.scene == b.scene && a.objects == b.objects && a.pointLights == b.pointLights &&
           a.samples == b.samples;
}

// "12.3 / 4.1 3.0x": a time, its floor and how many floors it takes.
std::string againstFloor(double time, double floor)
{
    char text[48];
    if (floor > 0.0)
        std::snprintf(text, sizeof(text), "%.2f/%.2f %.1fx", time, floor, time / floor);
    else
        std::snprintf(text, sizeof(text), "%.2f/-", time);
    return text;
}
} // namespace

CBenchSuite::CBenchSuite(Options options) : m_options(std::move(options)) {}

std::vector<RunConfig> CBenchSuite::plannedRuns() const
{
    std::vector<RunConfig> runs;
    auto addScene = [&](const std::string& scene, int objects, int lights)
    {
        for (ERendererSetup setup : m_options.setups)
        {
            RunConfig config;
            config.scene = scene;
            config.objects = objects;
            config.pointLights = lights;
            config.renderer = setup;
            config.frames = m_options.frames;
            config.warmupFrames = m_options.warmupFrames;
            runs.push_back(config);
        }
    };
    const std::string& scenes = m_options.scenes;
    if (scenes == "all" || scenes == "grid")
        for (int objects : ObjectCounts)
            for (int lights : LightCounts)
                addScene("grid", objects, lights);
    if (scenes == "all" || scenes == "demo" || scenes == "worlds")
        addScene("demo", 0, 0);
    if (scenes == "all" || scenes == "game" || scenes == "worlds")
        addScene("game", 0, 0);
    // The other engines draw this scene forward only, into a window without multisampling:
    // each scene runs in the engine's window and in one like theirs.
    const bool forward = std::find(m_options.setups.begin(), m_options.setups.end(),
                                   ERendererSetup::Forward) != m_options.setups.end();
    if (forward && (scenes == "all" || scenes == "peer"))
        for (const char* scene : {"peer", "peer-crates"})
            for (const int samples : {4, 0})
            {
                RunConfig config;
                config.scene = scene;
                config.objects = 1000;
                config.renderer = ERendererSetup::Forward;
                config.frames = m_options.frames;
                config.warmupFrames = m_options.warmupFrames;
                config.samples = samples;
                runs.push_back(config);
            }
    return runs;
}

CBenchSuite::Measured CBenchSuite::runOne(const RunConfig& config) const
{
    std::vector<std::string> arguments = {"--run"};
    for (const std::string& word : toArguments(config))
        arguments.push_back(word);
    const CChildProcess::Outcome outcome = CChildProcess::run(m_options.self, arguments, RunTimeoutSeconds);
    Measured measured;
    measured.config = config;
    measured.peakResidentKilobytes = outcome.peakResidentKilobytes;
    std::istringstream lines(outcome.output);
    std::string line;
    while (std::getline(lines, line))
        if (parseResult(line, measured.result))
            measured.ok = outcome.exited && outcome.exitCode == 0;
    return measured;
}

int CBenchSuite::run()
{
    std::printf("halvorn_bench: %d frames after %d warm-up frames per run, 800x600; load average %s\n",
                m_options.frames, m_options.warmupFrames, loadAverage().c_str());
    for (const RunConfig& config : plannedRuns())
    {
        std::fprintf(stderr, "  %s, %d point lights, %s ...\n", sceneName(config).c_str(), config.pointLights,
                     rendererSetupName(config.renderer));
        m_runs.push_back(runOne(config));
        const Measured& done = m_runs.back();
        if (!done.ok)
        {
            std::fprintf(stderr, "    run failed\n");
            m_allOk = false;
            continue;
        }
        // Progress with the headline figures, so that an interrupted run still tells something.
        std::fprintf(stderr, "    %s / %s ms, %.0f MB\n", value(done.result, "frame_median_ms").c_str(),
                     value(done.result, "frame_p90_ms").c_str(),
                     static_cast<double>(done.peakResidentKilobytes) / 1024.0);
    }
    printFrameTable();
    printCpuTable();
    printPassTable();
    printFloorTable();
    printPostBreakdown();
    if (m_options.startup)
        printStartup();
    std::printf("\nload average at the end: %s\n", loadAverage().c_str());
    return m_allOk ? 0 : 1;
}

bool CBenchSuite::isFirstOfItsScene(const Measured& run) const
{
    for (const Measured& measured : m_runs)
        if (sameScene(measured.config, run.config))
            return &measured == &run;
    return false;
}

const CBenchSuite::Measured* CBenchSuite::find(const RunConfig& scene, ERendererSetup setup) const
{
    for (const Measured& measured : m_runs)
        if (sameScene(measured.config, scene) && measured.config.renderer == setup)
            return &measured;
    return nullptr;
}

void CBenchSuite::printFrameTable() const
{
    std::printf("\nFrame time, ms (median / 90th percentile), and peak resident memory, MB; peer: the other\n"
                "engines' scene, 1x: in a window without multisampling as they draw (the engine's has 4x)\n");
    std::printf("%-14s %6s | %19s | %19s | %19s | %6s %6s %6s\n", "scene", "lights", "deferred all on",
                "deferred off", "forward", "MB on", "MB off", "MB fwd");
    for (const Measured& run : m_runs)
    {
        if (!isFirstOfItsScene(run))
            continue;
        std::printf("%-14s %6d |", sceneName(run.config).c_str(), pointLights(run.config, run.result));
        double megabytes[3] = {0, 0, 0};
        int column = 0;
        for (ERendererSetup setup : Setups)
        {
            const Measured* m = find(run.config, setup);
            if (m != nullptr && m->ok)
            {
                std::printf(" %9s / %7s |", value(m->result, "frame_median_ms").c_str(),
                            value(m->result, "frame_p90_ms").c_str());
                megabytes[column] = static_cast<double>(m->peakResidentKilobytes) / 1024.0;
            }
            else
            {
                std::printf(" %19s |", m != nullptr ? "failed" : "-");
            }
            ++column;
        }
        std::printf(" %6.0f %6.0f %6.0f\n", megabytes[0], megabytes[1], megabytes[2]);
    }
}

void CBenchSuite::printCpuTable() const
{
    std::printf(
        "\nCPU per frame on the main thread, ms: engine code (update, scene query, transforms, uniforms,\n"
        "bookkeeping) and time inside the GL driver (which includes waiting for render targets); scene\n"
        "query alone in microseconds; forward frame against the raw-GL floor (same draws), ms\n");
    std::printf("%-14s %6s | %9s %9s %9s | %9s %9s | %8s | %8s %8s %6s\n", "scene", "lights", "eng on",
                "eng off", "eng fwd", "drv on", "drv fwd", "query us", "fwd", "raw", "ratio");
    for (const Measured& run : m_runs)
    {
        if (!isFirstOfItsScene(run))
            continue;
        const Measured* on = find(run.config, ERendererSetup::DeferredAllOn);
        const Measured* off = find(run.config, ERendererSetup::DeferredAllOff);
        const Measured* fwd = find(run.config, ERendererSetup::Forward);
        const RunResult empty;
        const RunResult& onResult = on != nullptr ? on->result : empty;
        const RunResult& offResult = off != nullptr ? off->result : empty;
        const RunResult& fwdResult = fwd != nullptr ? fwd->result : empty;
        std::printf("%-14s %6d | %9s %9s %9s | %9s %9s | %8s | %8s %8s %6s\n", sceneName(run.config).c_str(),
                    pointLights(run.config, run.result), value(onResult, "engine_cpu_ms").c_str(),
                    value(offResult, "engine_cpu_ms").c_str(), value(fwdResult, "engine_cpu_ms").c_str(),
                    value(onResult, "driver_cpu_ms").c_str(), value(fwdResult, "driver_cpu_ms").c_str(),
                    value(run.result, "scene_query_us").c_str(),
                    value(fwdResult, "forward_static_ms").c_str(), value(fwdResult, "raw_floor_ms").c_str(),
                    value(fwdResult, "forward_over_raw").c_str());
    }
}

void CBenchSuite::printPassTable() const
{
    std::printf(
        "\nDeferred GPU time per pass, ms (median; timestamp queries at framebuffer binds), all effects "
        "on; last column: post-processing with switchable effects off\n");
    std::printf("%-14s %6s |", "scene", "lights");
    for (const char* pass : Passes)
        std::printf(" %8.8s", pass);
    std::printf(" | %8s | %8s\n", "sum", "post off");
    for (const Measured& run : m_runs)
    {
        if (run.config.renderer != ERendererSetup::DeferredAllOn)
            continue;
        std::printf("%-14s %6d |", sceneName(run.config).c_str(), pointLights(run.config, run.result));
        double sum = 0.0;
        for (const char* pass : Passes)
        {
            const std::string key = std::string("pass_") + pass;
            std::printf(" %8s", value(run.result, key).c_str());
            sum += number(run.result, key);
        }
        const Measured* off = find(run.config, ERendererSetup::DeferredAllOff);
        std::printf(" | %8.2f | %8s\n", sum,
                    off != nullptr ? value(off->result, "pass_post_processing").c_str() : "-");
    }
}

void CBenchSuite::printFloorTable() const
{
    std::printf(
        "\nThe floor: the same frame with every fragment shader trivial (same draws, targets, raster\n"
        "state and vertex work), ms: time/floor and the ratio; frame = median frame time\n");
    std::printf("%-14s %6s %-8s |", "scene", "lights", "setup");
    for (const char* pass : Passes)
        std::printf(" %15.15s", pass);
    std::printf(" | %17s\n", "frame");
    for (const Measured& run : m_runs)
    {
        if (run.config.renderer == ERendererSetup::Forward || !run.ok)
            continue;
        std::printf("%-14s %6d %-8s |", sceneName(run.config).c_str(), pointLights(run.config, run.result),
                    run.config.renderer == ERendererSetup::DeferredAllOn ? "all on" : "off");
        for (const char* pass : Passes)
        {
            const std::string key = std::string("pass_") + pass;
            const std::string floorKey = std::string("floor_") + pass;
            if (run.result.count(key) == 0)
                std::printf(" %15s", "-");
            else
                std::printf(" %15s",
                            againstFloor(number(run.result, key), number(run.result, floorKey)).c_str());
        }
        std::printf(" | %17s\n", againstFloor(number(run.result, "frame_median_ms"),
                                              number(run.result, "floor_frame_median_ms"))
                                     .c_str());
    }
}

void CBenchSuite::printStartup()
{
    std::printf("\nStart-up of the game executable, process start to first frame presented (%d runs each)\n",
                m_options.startupRepeats);
    const CStartupProbe probe(m_options.gameExecutable, m_options.probeLibrary, "data");
    for (const char* mode : {"demo", "game"})
    {
        std::vector<double> times;
        long peak = 0;
        std::string failure;
        for (int i = 0; i < m_options.startupRepeats; ++i)
        {
            const CStartupProbe::Result result = probe.measure(mode);
            if (!result.ok)
            {
                failure = result.failure;
                break;
            }
            times.push_back(result.milliseconds);
            peak = std::max(peak, result.peakResidentKilobytes);
        }
        if (!failure.empty())
        {
            std::printf("  %-5s failed: %s\n", mode, failure.c_str());
            m_allOk = false;
            continue;
        }
        std::printf("  %-5s median %7.1f ms, best %7.1f ms, peak resident %5.0f MB\n", mode, median(times),
                    percentile(times, 0.0), static_cast<double>(peak) / 1024.0);
    }
}

void CBenchSuite::printPostBreakdown() const
{
    // One block per deferred run: where the post-processing time goes, pass by pass
    // (repeated passes such as the blurs summed), each against its floor.
    constexpr const char* Prefix = "pass_post__";
    std::printf("\nPost-processing per pass, ms (median): time/floor and the ratio\n");
    for (const Measured& run : m_runs)
    {
        if (run.config.renderer == ERendererSetup::Forward || !run.ok)
            continue;
        std::printf(
            "%-14s %3d lights, %s:\n", sceneName(run.config).c_str(), pointLights(run.config, run.result),
            run.config.renderer == ERendererSetup::DeferredAllOn ? "all on" : "switchable effects off");
        for (const auto& [key, text] : run.result)
        {
            if (key.rfind(Prefix, 0) != 0)
                continue;
            const std::string pass = key.substr(std::strlen(Prefix));
            std::printf(
                "    %-24s %s\n", pass.c_str(),
                againstFloor(number(run.result, key), number(run.result, "floor_post__" + pass)).c_str());
        }
    }
}

} // namespace halvorn
