/*
 * Plans a set of benchmark runs, carries each one out in child processes, and prints the collected
 * figures as text tables. The plan is a list of scene, size, setup and quality combinations; every
 * combination is started once per measurement, and the result lines the child writes on its stdout
 * are parsed into a Measured record kept in m_runs. The table printers only read m_runs, so they
 * come after the last run and look their cells up by scene, setup and level. Time demos, recording
 * cost and start-up are measured separately and print their own sections. Progress goes to stderr
 * and tables to stdout, and one failure anywhere turns the exit code to 1 without stopping the
 * rest.
 */
#include "tools/bench/CBenchSuite.h"

#include "halvorn/base/DataFolders.h"
#include "tools/bench/CChildProcess.h"
#include "tools/bench/CStartupProbe.h"
#include "tools/bench/Statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace halvorn
{

namespace
{
// Fifteen minutes, passed as the limit for the measurement children and for the recording-cost
// child alike.
constexpr unsigned RunTimeoutSeconds = 900;
// The column order of the frame table. Its heading text and its array of three memory figures
// follow this order and length, so a change here has to be made there too.
constexpr ERendererSetup Setups[] = {ERendererSetup::DeferredAllOn, ERendererSetup::DeferredAllOff,
                                     ERendererSetup::Forward};
// The kinds of GPU memory the census reports, in the order the memory table shows them.
constexpr const char* MemoryKinds[] = {"g-buffer",   "light_buffer",   "illumination",   "post_targets",
                                       "shadow_map", "still_map", "shadow_cubes",   "unnamed_target", "images",
                                       "buffers",    "render_buffers", "window"};
// Peak resident sizes arrive in kilobytes, so this is kilobytes per megabyte: 524288 / 1024 prints
// as 512 MB.
constexpr double Megabyte = 1024.0;

// The first three fields of /proc/loadavg are the averages over one, five and fifteen minutes.
// Where the file can't be opened the strings stay empty and only the two separating spaces come
// back. It is printed at both ends of the output so a reader can tell whether other work disturbed
// the figures.
std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Stands in for a run or measurement that isn't there, so the printers can hold a plain reference
// and let value() and number() handle the gaps.
const RunResult& emptyResult()
{
    // Static because callers keep the returned reference; a local object would be gone by then.
    static const RunResult empty;
    return empty;
}

// For table cells: the text exactly as the child wrote it, or "-" when the key is missing, so a
// gap in the results can't be mistaken for a measured zero.
std::string value(const RunResult& result, const std::string& key)
{
    const auto found = result.find(key);
    return found == result.end() ? "-" : found->second;
}

// For arithmetic: a missing key and text that isn't a number both give 0.0. Callers that divide
// therefore test for a value above zero first.
double number(const RunResult& result, const std::string& key)
{
    const auto found = result.find(key);
    if (found == result.end())
        return 0.0;
    // std::stod throws on text without a leading number and on values out of range; catching both
    // keeps one bad field from ending the suite after hours of runs.
    try
    {
        return std::stod(found->second);
    }
    catch (...)
    {
        return 0.0;
    }
}

// The precision is passed through the asterisk in the format, so fixed(1.234) gives "1.23" and
// fixed(1.234, 1) gives "1.2".
std::string fixed(double value, int decimals = 2)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.*f", decimals, value);
    return text;
}

// The row label for a scene. Setup and size are left out because the tables show them in their own
// columns.
std::string sceneName(const RunConfig& config)
{
    if (config.scene == "demo")
        return "demo world";
    if (config.scene == "game")
        return "game";
    // Zero samples means a window without multisampling. The suffix tells apart two peer rows that
    // would otherwise read the same.
    const std::string single = config.samples == 0 ? " 1x" : "";
    if (config.scene == "peer")
        return "peer cubes" + single;
    if (config.scene == "peer-crates")
        return "peer crates" + single;
    return std::to_string(config.objects) + " obj";
}

// Compares what is drawn and leaves out size, renderer and quality. The growth figures use it to
// gather one scene across its sizes.
bool sameSceneAnySize(const RunConfig& a, const RunConfig& b)
{
    return a.scene == b.scene && a.objects == b.objects && a.pointLights == b.pointLights &&
           a.samples == b.samples;
}

// Identity of a table row: runs that differ only in renderer or quality count as the same scene
// and share a row.
bool sameScene(const RunConfig& a, const RunConfig& b)
{
    return sameSceneAnySize(a, b) && a.width == b.width && a.height == b.height;
}

// "12.3 / 4.1 3.0x": a time, its floor and how many floors it takes.
std::string againstFloor(double time, double floor)
{
    char text[48];
    // A floor of zero means none was measured, so no ratio is formed. A time of 12.3 on a floor of
    // 4.1 gives "12.30/4.10 3.0x"; without a floor it gives "12.30/-".
    if (floor > 0.0)
        std::snprintf(text, sizeof(text), "%.2f/%.2f %.1fx", time, floor, time / floor);
    else
        std::snprintf(text, sizeof(text), "%.2f/-", time);
    return text;
}

// Declared ahead because the RunConfig overload below calls this one.
std::string setupLabel(ERendererSetup setup);

// The setup with the level, when it is not high: "on low", "on auto".
std::string setupLabel(const RunConfig& config)
{
    // At the high level the setup's name stands alone. At other levels "all on" shrinks to "on" to
    // fit the narrow column, while the other setups keep their name, as in "off low".
    if (config.quality == "high")
        return setupLabel(config.renderer);
    return (config.renderer == ERendererSetup::DeferredAllOn ? "on " : setupLabel(config.renderer) + " ") +
           config.quality;
}

std::string setupLabel(ERendererSetup setup)
{
    switch (setup)
    {
    case ERendererSetup::DeferredAllOn:
        return "all on";
    case ERendererSetup::DeferredAllOff:
        return "off";
    default:
        return "forward";
    }
}
} // namespace

// Never fails: a measurement that wasn't planned, or whose child wrote nothing, yields the shared
// empty result. The reference otherwise points into this record and lives as long as it does.
const RunResult& CBenchSuite::Measured::of(EMeasurement measurement) const
{
    const auto found = results.find(measurement);
    return found != results.end() ? found->second : emptyResult();
}

CBenchSuite::CBenchSuite(Options options) : m_options(std::move(options)) {}

// Builds the list of configurations in the order they will run. The measurement field isn't set
// here; run() fills it in for each process. A scene selection that matches no branch gives an
// empty list, which is how "timedemo" and "record" skip the ordinary runs.
std::vector<RunConfig> CBenchSuite::plannedRuns() const
{
    std::vector<RunConfig> runs;
    // Expands one configuration to all the chosen sizes and drops those already in the list.
    auto add = [&](const RunConfig& base)
    {
        for (const Size& size : m_options.sizes)
        {
            RunConfig config = base;
            config.width = size.width;
            config.height = size.height;
            config.frames = m_options.frames;
            config.warmupFrames = m_options.warmupFrames;
            // The series overlap: with 1000 objects in the object counts, 1000 as the light
            // series' object count and 0 among the light counts, both ask for the grid of 1000
            // objects without lights. Running it once saves its processes and keeps each lookup by
            // scene, setup and quality unambiguous.
            const bool planned = std::any_of(runs.begin(), runs.end(),
                                             [&](const RunConfig& other)
                                             {
                                                 return sameScene(other, config) &&
                                                        other.renderer == config.renderer &&
                                                        other.quality == config.quality;
                                             });
            if (!planned)
                runs.push_back(config);
        }
    };
    // Adds a scene in each chosen setup, leaving quality and samples at the defaults of RunConfig.
    auto addScene = [&](const std::string& scene, int objects, int lights)
    {
        for (ERendererSetup setup : m_options.setups)
        {
            RunConfig config;
            config.scene = scene;
            config.objects = objects;
            config.pointLights = lights;
            config.renderer = setup;
            add(config);
        }
        // The worlds at the other levels, every effect on: what each level costs, and where
        // the governor settles.
        const bool on = std::find(m_options.setups.begin(), m_options.setups.end(),
                                  ERendererSetup::DeferredAllOn) != m_options.setups.end();
        // Only the two worlds are run at other levels, and only when the all-on setup was asked
        // for, since that is the setup the level table looks up.
        if (on && (scene == "demo" || scene == "game"))
            for (const std::string& level : m_options.levels)
            {
                RunConfig config;
                config.scene = scene;
                config.objects = objects;
                config.pointLights = lights;
                config.renderer = ERendererSetup::DeferredAllOn;
                config.quality = level;
                config.targetFps = m_options.targetFps;
                add(config);
            }
    };
    const std::string& scenes = m_options.scenes;
    // Object series: the count varies while no point light is added, so the growth figure reflects
    // objects alone.
    if (scenes == "all" || scenes == "grid" || scenes == "objects")
        for (int objects : m_options.objectCounts)
            addScene("grid", objects, 0);
    // Light series: the object count is held fixed while the lights vary.
    if (scenes == "all" || scenes == "grid" || scenes == "lights")
        for (int lights : m_options.lightCounts)
            addScene("grid", m_options.lightSeriesObjects, lights);
    // The worlds bring their own content, so objects and lights stay 0 here; the number of lights
    // shown later is read from the result.
    if (scenes == "all" || scenes == "demo" || scenes == "worlds")
        addScene("demo", 0, 0);
    if (scenes == "all" || scenes == "game" || scenes == "worlds")
        addScene("game", 0, 0);
    // The other engines draw this scene forward only, into a window without multisampling:
    // each scene runs in the engine's window and in one like theirs.
    const bool forward = std::find(m_options.setups.begin(), m_options.setups.end(),
                                   ERendererSetup::Forward) != m_options.setups.end();
    // Two scenes times two sample counts gives four configurations per size.
    if (forward && (scenes == "all" || scenes == "peer"))
        for (const char* scene : {"peer", "peer-crates"})
            for (const int samples : {4, 0})
            {
                RunConfig config;
                config.scene = scene;
                config.objects = 1000;
                config.renderer = ERendererSetup::Forward;
                config.samples = samples;
                add(config);
            }
    return runs;
}

// Which processes a configuration needs, one per entry. Frames is in each list, and the printers
// rely on it for light counts, memory and frame times. As an example, a world at one size takes 4
// processes all on, 4 with effects off and 3 forward, so 11 before the other levels are added.
std::vector<EMeasurement> CBenchSuite::measurementsOf(const RunConfig& config)
{
    // The governed run's frames: its passes change with the scale it chooses.
    if (config.quality == "auto")
        return {EMeasurement::Frames};
    // Engine CPU time is left out below the high level; the CPU table and the growth figures don't
    // read it there.
    if (config.quality != "high")
        return {EMeasurement::Frames, EMeasurement::Passes, EMeasurement::Floor};
    // The raw-GL loop reproduces the forward renderer's draws, so it is paired with forward runs
    // only, while passes and floor belong to the deferred ones.
    if (config.renderer == ERendererSetup::Forward)
        return {EMeasurement::Frames, EMeasurement::EngineCpu, EMeasurement::RawGl};
    return {EMeasurement::Frames, EMeasurement::EngineCpu, EMeasurement::Passes, EMeasurement::Floor};
}

// Runs a single measurement in a child and stores what it reports under that measurement. The
// return value tells whether it succeeded; the record is filled in either way.
bool CBenchSuite::runOne(const RunConfig& config, Measured& measured) const
{
    // The configuration travels as command-line words after --run, and the child is started from
    // the m_options.self executable.
    std::vector<std::string> arguments = {"--run"};
    for (const std::string& word : toArguments(config))
        arguments.push_back(word);
    const CChildProcess::Outcome outcome = CChildProcess::run(m_options.self, arguments, RunTimeoutSeconds);
    // Stored before success is known, so the entry exists even for a failed child. The later
    // lookups with at() depend on that.
    measured.peakResidentKilobytes[config.measurement] = outcome.peakResidentKilobytes;
    measured.processMinorFaults[config.measurement] = outcome.minorFaults;
    std::istringstream lines(outcome.output);
    std::string line;
    bool delivered = false;
    // The output is tried line by line, and a line that doesn't parse as a result is passed over.
    // One that does is enough for delivery.
    while (std::getline(lines, line))
        if (parseResult(line, measured.results[config.measurement]))
            delivered = true;
    // A result alone isn't enough: a child that printed its line and then crashed or returned an
    // error counts as failed. Its figures stay in the record and can still appear in the tables.
    return delivered && outcome.exited && outcome.exitCode == 0;
}

// Runs the whole suite and returns the process exit code, 0 only if nothing failed.
int CBenchSuite::run()
{
    const std::vector<RunConfig> planned = plannedRuns();
    // Counted up front, because a run takes one process per measurement and the total tells the
    // reader how long to expect.
    std::size_t processes = 0;
    for (const RunConfig& config : planned)
        processes += measurementsOf(config).size();
    std::printf("halvorn_bench: %d frames after %d warm-up frames per run, %zu runs in %zu processes; "
                "load average %s\n",
                m_options.frames, m_options.warmupFrames, planned.size(), processes, loadAverage().c_str());
    for (const RunConfig& config : planned)
    {
        Measured measured;
        measured.config = config;
        std::fprintf(stderr, "  %s, %d point lights, %s, %s:", sceneName(config).c_str(), config.pointLights,
                     rendererSetupName(config.renderer), sizeName(config.width, config.height).c_str());
        for (EMeasurement measurement : measurementsOf(config))
        {
            // A copy, so that the stored configuration stays free of a particular measurement.
            RunConfig one = config;
            one.measurement = measurement;
            const bool ok = runOne(one, measured);
            // A failed measurement marks the run but doesn't end the loop, so the remaining
            // measurements still fill their columns.
            measured.ok = measured.ok && ok;
            std::fprintf(stderr, " %s%s", measurementName(measurement), ok ? "" : " (failed)");
        }
        // The headline figures as they come, so that an interrupted run still tells something.
        const RunResult& frames = measured.of(EMeasurement::Frames);
        std::fprintf(stderr, "; %s / %s ms, %s faults a frame, %.0f MB\n",
                     value(frames, "frame_median_ms").c_str(), value(frames, "frame_p90_ms").c_str(),
                     value(frames, "faults_per_frame").c_str(),
                     static_cast<double>(measured.peakResidentKilobytes[EMeasurement::Frames]) / Megabyte);
        // Only ever lowered, so a later success can't hide an earlier failure.
        if (!measured.ok)
            m_allOk = false;
        // Last in the loop, because `frames` refers into the record being moved away.
        m_runs.push_back(std::move(measured));
    }
    const std::string& scenes = m_options.scenes;
    if (scenes == "all" || scenes == "timedemo")
        runTimeDemos();
    // Empty when only time demos or the recording cost were asked for; tables of headings alone
    // are then left out.
    if (!m_runs.empty())
    {
        printFrameTable();
        printCpuTable();
        printPassBreakdown();
        printLevelTable();
        printMemoryTable();
    }
    if (scenes == "all" || scenes == "record")
        printRecordingCost();
    if (m_options.startup)
        printStartup();
    // The growth figures take the first entry of the size list. A planned run exists only if that
    // list has one, so this check also protects that access.
    if (!m_runs.empty())
        printGrowth();
    std::printf("\nload average at the end: %s\n", loadAverage().c_str());
    return m_allOk ? 0 : 1;
}

// Several runs share a scene, one per setup and level, but most tables want one row for them. The
// first in run order stands for the group.
bool CBenchSuite::isFirstOfItsScene(const Measured& run) const
{
    for (const Measured& measured : m_runs)
        if (sameScene(measured.config, run.config))
            return &measured == &run;
    return false;
}

// Fetches a table cell's run. Null means the combination wasn't planned, which differs from a run
// that was planned and failed. The pointer refers into m_runs and stays valid only while nothing
// is added there.
const CBenchSuite::Measured* CBenchSuite::find(const RunConfig& scene, ERendererSetup setup,
                                               const std::string& quality) const
{
    for (const Measured& measured : m_runs)
        if (sameScene(measured.config, scene) && measured.config.renderer == setup &&
            measured.config.quality == quality)
            return &measured;
    return nullptr;
}

namespace
{
// The demo world brings its own lights; the renderer's count says how many it drew.
int pointLights(const RunConfig& config, const RunResult& result)
{
    // For the other scenes the configured count is the real one. A world's configuration says 0,
    // so the reported count is used, or 0 if the run delivered none.
    if (config.scene != "demo" && config.scene != "game")
        return config.pointLights;
    const auto found = result.find("point_lights");
    return found == result.end() ? 0 : std::atoi(found->second.c_str());
}

// The left-hand columns shared by the frame, CPU and level tables. The widths 14, 6 and 9 match
// their heading lines.
void printRowStart(const RunConfig& config, const RunResult& result)
{
    std::printf("%-14s %6d %9s |", sceneName(config).c_str(), pointLights(config, result),
                sizeName(config.width, config.height).c_str());
}
} // namespace

void CBenchSuite::printFrameTable() const
{
    std::printf("\nFrame time, ms (median / 90th percentile), minor page faults a measured frame, and peak\n"
                "resident memory, MB; each from a process that measured nothing else. peer: the other\n"
                "engines' scene, 1x: in a window without multisampling as they draw (the engine's has 4x)\n");
    std::printf("%-14s %6s %9s | %25s | %25s | %25s | %6s %6s %6s\n", "scene", "lights", "size",
                "deferred all on   faults", "deferred off   faults", "forward   faults", "MB on", "MB off",
                "MB fwd");
    for (const Measured& run : m_runs)
    {
        if (!isFirstOfItsScene(run))
            continue;
        printRowStart(run.config, run.of(EMeasurement::Frames));
        // Stays 0 for a setup that wasn't run or failed; the memory columns then show 0 beside the
        // "-" or "failed" in the time column.
        double megabytes[3] = {0, 0, 0};
        int column = 0;
        for (ERendererSetup setup : Setups)
        {
            const Measured* m = find(run.config, setup);
            const RunResult& frames = m != nullptr ? m->of(EMeasurement::Frames) : emptyResult();
            // The median key is the sign of a usable result. A run without it is shown as
            // "failed", a setup that wasn't planned as "-".
            if (m != nullptr && frames.count("frame_median_ms") != 0)
            {
                std::printf(" %8s / %7s %7s |", value(frames, "frame_median_ms").c_str(),
                            value(frames, "frame_p90_ms").c_str(), value(frames, "faults_per_frame").c_str());
                megabytes[column] =
                    static_cast<double>(m->peakResidentKilobytes.at(EMeasurement::Frames)) / Megabyte;
            }
            else
            {
                std::printf(" %25s |", m != nullptr ? "failed" : "-");
            }
            // Advanced in both cases, so that each memory figure lands under its own setup even
            // when an earlier one is missing.
            ++column;
        }
        std::printf(" %6.0f %6.0f %6.0f\n", megabytes[0], megabytes[1], megabytes[2]);
    }
}

void CBenchSuite::printCpuTable() const
{
    std::printf(
        "\nCPU per frame on the main thread, ms: engine code (update, scene query, transforms, uniforms,\n"
        "bookkeeping) and time inside the GL driver, every GL entry point timed (hooked: of the entries\n"
        "listed); scene query alone in microseconds; forward frame (frame table) against the raw-GL loop\n"
        "making the same draws, from a process of its own, with its page faults a frame\n");
    std::printf("%-14s %6s %9s | %7s %7s %7s | %7s %7s | %6s %10s | %8s | %8s %8s %6s %7s\n", "scene",
                "lights", "size", "eng on", "eng off", "eng fwd", "drv on", "drv fwd", "calls", "hooked",
                "query us", "fwd", "raw", "ratio", "raw flt");
    for (const Measured& run : m_runs)
    {
        if (!isFirstOfItsScene(run))
            continue;
        const Measured* on = find(run.config, ERendererSetup::DeferredAllOn);
        const Measured* off = find(run.config, ERendererSetup::DeferredAllOff);
        const Measured* fwd = find(run.config, ERendererSetup::Forward);
        const RunResult& onCpu = on != nullptr ? on->of(EMeasurement::EngineCpu) : emptyResult();
        const RunResult& offCpu = off != nullptr ? off->of(EMeasurement::EngineCpu) : emptyResult();
        const RunResult& fwdCpu = fwd != nullptr ? fwd->of(EMeasurement::EngineCpu) : emptyResult();
        const RunResult& fwdFrames = fwd != nullptr ? fwd->of(EMeasurement::Frames) : emptyResult();
        const RunResult& raw = fwd != nullptr ? fwd->of(EMeasurement::RawGl) : emptyResult();
        // Call counts, hooked entries and the scene query are shown once per row, from the all-on
        // run if there is one and otherwise from forward. With only the off setup chosen these
        // columns show "-".
        const RunResult& anyCpu = on != nullptr ? onCpu : fwdCpu;
        const std::string hooked =
            value(anyCpu, "gl_entries_hooked") + "/" + value(anyCpu, "gl_entries_listed");
        // Read as numbers for the ratio only; the cells print the original text. A forward frame
        // of 6.0 ms against a raw loop of 4.0 ms gives 1.50, and if either is missing the ratio is
        // "-" instead of a division by zero.
        const double forwardMs = number(fwdFrames, "frame_median_ms");
        const double rawMs = number(raw, "raw_floor_ms");
        printRowStart(run.config, run.of(EMeasurement::Frames));
        std::printf(" %7s %7s %7s | %7s %7s | %6s %10s | %8s | %8s %8s %6s %7s\n",
                    value(onCpu, "engine_cpu_ms").c_str(), value(offCpu, "engine_cpu_ms").c_str(),
                    value(fwdCpu, "engine_cpu_ms").c_str(), value(onCpu, "driver_cpu_ms").c_str(),
                    value(fwdCpu, "driver_cpu_ms").c_str(), value(anyCpu, "gl_calls").c_str(), hooked.c_str(),
                    value(anyCpu, "scene_query_us").c_str(), value(fwdFrames, "frame_median_ms").c_str(),
                    value(raw, "raw_floor_ms").c_str(),
                    rawMs > 0.0 && forwardMs > 0.0 ? fixed(forwardMs / rawMs).c_str() : "-",
                    value(raw, "faults_per_frame").c_str());
    }
}

namespace
{
// The passes of a run's results under `prefix` ("pass_"), in the frame's order: each
// pass's name as the renderer gave it (words joined by underscores) and its milliseconds.
std::vector<std::pair<std::string, double>> passTimes(const RunResult& result, const std::string& prefix)
{
    // Nothing is sorted here: the order is the one in which the result yields its keys, and the
    // two-digit place keeps 02 ahead of 10 when keys compare as text. The extra 3 skips the digits
    // and their underscore, so "pass_03_point_light" becomes "point_light". The size test drops
    // keys with no name left after that.
    std::vector<std::pair<std::string, double>> passes;
    for (const auto& [key, text] : result)
    {
        // "pass_03_point_light": the place in the frame is the two digits after the prefix.
        if (key.rfind(prefix, 0) == 0 && key.size() > prefix.size() + 3)
            passes.emplace_back(key.substr(prefix.size() + 3), number(result, key));
    }
    return passes;
}
} // namespace

void CBenchSuite::printPassBreakdown() const
{
    // One block per deferred run: where the frame's GPU time goes, pass by pass as the
    // renderer names its passes (those run once per light or round summed), each against
    // the same pass of the floor frame, with the sum and the frame time.
    std::printf("\nDeferred GPU time per pass, ms (median; timestamps at each pass's begin and end), "
                "against the floor (the same frame with every fragment shader trivial: same draws,\n"
                "targets, raster state and vertex work): time/floor and the ratio\n");
    for (const Measured& run : m_runs)
    {
        // Forward runs have no pass measurement and governed runs only frame times, so neither has
        // anything to break down.
        if (run.config.renderer == ERendererSetup::Forward || run.config.quality == "auto")
            continue;
        // Passes and floor come from two separate processes of the same configuration.
        const RunResult& passes = run.of(EMeasurement::Passes);
        const RunResult& floor = run.of(EMeasurement::Floor);
        std::printf("%-14s %3d lights, %s, %s%s:\n", sceneName(run.config).c_str(),
                    pointLights(run.config, run.of(EMeasurement::Frames)),
                    sizeName(run.config.width, run.config.height).c_str(),
                    run.config.renderer == ERendererSetup::DeferredAllOn ? "all on" : "switchable effects off",
                    run.config.quality == "high" ? "" : (", at " + run.config.quality).c_str());
        // Keyed by name, so the floor is matched to the pass itself and not to its place in the
        // frame.
        std::map<std::string, double> floorTimes;
        for (const auto& [pass, milliseconds] : passTimes(floor, "floor_"))
            floorTimes[pass] = milliseconds;
        double sum = 0.0;
        double floorSum = 0.0;
        // Indexing the map adds 0.0 for a pass the floor lacks, which prints as "-" for its floor.
        // Only floors of passes listed here enter the floor sum: times 2.00 and 1.00 with a floor
        // of 0.50 for the first alone end in "3.00/0.50 6.0x".
        for (const auto& [pass, milliseconds] : passTimes(passes, "pass_"))
        {
            std::printf("    %-40s %s\n", pass.c_str(), againstFloor(milliseconds, floorTimes[pass]).c_str());
            sum += milliseconds;
            floorSum += floorTimes[pass];
        }
        std::printf("    %-40s %s\n", "sum", againstFloor(sum, floorSum).c_str());
        // Taken from the frame-time process, where no timestamps were running, so it is measured
        // independently of the sum above.
        std::printf("    %-40s %s\n", "frame",
                    againstFloor(number(run.of(EMeasurement::Frames), "frame_median_ms"),
                                 number(floor, "floor_frame_median_ms"))
                        .c_str());
    }
}

void CBenchSuite::printLevelTable() const
{
    std::printf("\nQuality levels, every effect on: frame time median / 90th percentile, ms; the display pass\n"
                "(at scale 1 the copy of the window-sized image, below it the upscaler) against its floor;\n"
                "auto: the governed run (holding %d fps), measured once it had changed nothing for 4 s:\n"
                "its frames, the level and scale it settled on, its changes before and while measured\n",
                m_options.targetFps);
    std::printf("%-14s %6s %9s | %17s %17s %17s | %15s %15s %15s | %17s %13s %7s\n", "scene", "lights", "size",
                "high", "medium", "low", "display high", "display medium", "display low", "auto", "settled at",
                "changes");
    // The cell for the display pass at one level: its time and its floor, each picked out by name
    // from that run's passes. A level that wasn't run gives "-"; one that ran without delivering
    // passes gives "0.00/-".
    const auto display = [](const Measured* m)
    {
        if (m == nullptr)
            return std::string("-");
        double time = 0.0;
        double floor = 0.0;
        for (const auto& [pass, milliseconds] : passTimes(m->of(EMeasurement::Passes), "pass_"))
            time += pass == "display" ? milliseconds : 0.0;
        for (const auto& [pass, milliseconds] : passTimes(m->of(EMeasurement::Floor), "floor_"))
            floor += pass == "display" ? milliseconds : 0.0;
        return againstFloor(time, floor);
    };
    for (const Measured& run : m_runs)
    {
        // The other levels are planned for the worlds alone, so other scenes would give nearly
        // empty rows.
        if (!isFirstOfItsScene(run) || (run.config.scene != "demo" && run.config.scene != "game"))
            continue;
        printRowStart(run.config, run.of(EMeasurement::Frames));
        const char* const levels[] = {"high", "medium", "low"};
        for (const char* level : levels)
        {
            const Measured* m = find(run.config, ERendererSetup::DeferredAllOn, level);
            const RunResult& frames = m != nullptr ? m->of(EMeasurement::Frames) : emptyResult();
            // The joined string is a temporary that lives until the end of the full expression, so
            // its c_str() is still valid while printf reads it. The same holds for the other cells
            // built this way.
            std::printf(" %17s",
                        m != nullptr
                            ? (value(frames, "frame_median_ms") + " / " + value(frames, "frame_p90_ms")).c_str()
                            : "-");
        }
        std::printf(" |");
        for (const char* level : levels)
            std::printf(" %15s", display(find(run.config, ERendererSetup::DeferredAllOn, level)).c_str());
        // The governed run has frame times but no passes, which is why it has no display column.
        const Measured* governed = find(run.config, ERendererSetup::DeferredAllOn, "auto");
        const RunResult& frames = governed != nullptr ? governed->of(EMeasurement::Frames) : emptyResult();
        const std::string settled =
            governed != nullptr ? value(frames, "quality_level") + " " + value(frames, "render_scale") : "-";
        // Changes before the measured frames, then those during them: "3+0" means three while
        // settling and none afterwards, so the frame times belong to one steady state.
        const std::string changes =
            governed != nullptr
                ? value(frames, "governor_changes") + "+" + value(frames, "governor_changes_measured")
                : "-";
        std::printf(
            " | %17s %13s %7s\n",
            governed != nullptr
                ? (value(frames, "frame_median_ms") + " / " + value(frames, "frame_p90_ms")).c_str()
                : "-",
            settled.c_str(), changes.c_str());
    }
}

void CBenchSuite::printMemoryTable() const
{
    std::printf("\nMemory, MB: peak resident of the frame-time process; GPU-side objects by kind, from the\n"
                "objects themselves after the measured frames (texels at the bits the driver reports; on\n"
                "this software rasteriser they are part of the resident memory)\n");
    std::printf("%-14s %6s %9s %-8s | %6s %7s |", "scene", "lights", "size", "setup", "peak", "GPU");
    // The precision cuts a heading to the column's eight characters, so "shadow_cubes" appears as
    // "shadow_c".
    for (const char* kind : MemoryKinds)
        std::printf(" %8.8s", kind);
    std::printf("\n");
    // One row per run instead of one per scene, because setup and level both change which GPU
    // objects exist.
    for (const Measured& run : m_runs)
    {
        const RunResult& frames = run.of(EMeasurement::Frames);
        // The record is const here, so the map's indexing operator, which may insert, isn't
        // available.
        const auto peak = run.peakResidentKilobytes.find(EMeasurement::Frames);
        std::printf("%-14s %6d %9s %-8s | %6.0f %7s |", sceneName(run.config).c_str(),
                    pointLights(run.config, frames), sizeName(run.config.width, run.config.height).c_str(),
                    setupLabel(run.config).c_str(),
                    peak != run.peakResidentKilobytes.end() ? static_cast<double>(peak->second) / Megabyte
                                                            : 0.0,
                    value(frames, "gpu_mb_total").c_str());
        for (const char* kind : MemoryKinds)
            std::printf(" %8s", value(frames, std::string("gpu_mb_") + kind).c_str());
        std::printf("\n");
    }
    std::printf("\nThe largest GPU-side objects of each world with every effect on (kind:shape:MB)\n");
    for (const Measured& run : m_runs)
    {
        if (run.config.renderer != ERendererSetup::DeferredAllOn ||
            (run.config.scene != "demo" && run.config.scene != "game"))
            continue;
        std::printf("%s, %s:\n", sceneName(run.config).c_str(),
                    sizeName(run.config.width, run.config.height).c_str());
        // The result carries these entries as finished text, so they are recognised by key prefix
        // and printed unchanged.
        for (const auto& [key, text] : run.of(EMeasurement::Frames))
            if (key.rfind("gpu_item_", 0) == 0)
                std::printf("    %s\n", text.c_str());
    }
}

// Estimates how cost scales by varying one quantity at a time: objects, lights, then pixels. A
// factor of 2.00 per doubling means cost proportional to the quantity, 1.00 means it doesn't
// matter.
void CBenchSuite::printGrowth() const
{
    std::printf(
        "\nHow each setup grows: the factor per doubling (least squares on log-log) of the median frame\n"
        "time and of the engine's CPU time; lights also as ms per shadowed light\n");
    // The object and light series are compared at this size alone; mixing sizes would add the cost
    // of pixels to them.
    const Size& first = m_options.sizes.front();
    for (ERendererSetup setup : m_options.setups)
    {
        // Collects matching points from the stored runs into three parallel vectors: the same
        // index in x, frame and cpu belongs to one run. `select` chooses the runs and `xOf` gives
        // the quantity on the horizontal axis.
        auto series = [&](auto select, auto xOf, std::vector<double>& x, std::vector<double>& frame,
                          std::vector<double>& cpu)
        {
            for (const Measured& run : m_runs)
            {
                // Other levels draw different work for the same scene, so they would put several
                // unrelated times at one x.
                if (run.config.renderer != setup || run.config.quality != "high" || !select(run.config))
                    continue;
                x.push_back(xOf(run.config));
                frame.push_back(number(run.of(EMeasurement::Frames), "frame_median_ms"));
                cpu.push_back(number(run.of(EMeasurement::EngineCpu), "engine_cpu_ms"));
            }
        };
        auto atFirstSize = [&](const RunConfig& c)
        { return c.width == first.width && c.height == first.height; };
        std::printf("%s:\n", rendererSetupName(setup));
        {
            std::vector<double> x, frame, cpu;
            series([&](const RunConfig& c)
                   { return c.scene == "grid" && c.pointLights == 0 && atFirstSize(c); },
                   [](const RunConfig& c) { return static_cast<double>(c.objects); }, x, frame, cpu);
            // A slope needs two points; with fewer the line is left out.
            if (x.size() >= 2)
                std::printf(
                    "    objects (%.0f to %.0f, no point light): frame x%.2f, engine CPU x%.2f a doubling\n",
                    *std::min_element(x.begin(), x.end()), *std::max_element(x.begin(), x.end()),
                    growthPerDoubling(x, frame), growthPerDoubling(x, cpu));
        }
        {
            std::vector<double> x, frame, cpu;
            // Selected by object count and not by the series that planned the run, so a grid
            // without lights that came from the object series joins in as the point at zero.
            series(
                [&](const RunConfig& c)
                { return c.scene == "grid" && c.objects == m_options.lightSeriesObjects && atFirstSize(c); },
                [](const RunConfig& c) { return static_cast<double>(c.pointLights); }, x, frame, cpu);
            if (x.size() >= 2)
                std::printf(
                    "    shadowed point lights (%.0f to %.0f, %d objects): frame x%.2f a doubling (from one "
                    "light on), %.2f ms a light\n",
                    *std::min_element(x.begin(), x.end()), *std::max_element(x.begin(), x.end()),
                    m_options.lightSeriesObjects, growthPerDoubling(x, frame), costPerUnit(x, frame));
        }
        // Each run at the first size acts as the starting point for its scene, which gives one
        // line per scene. Duplicates were removed when planning.
        for (const Measured& run : m_runs)
        {
            if (run.config.renderer != setup || run.config.quality != "high" || !atFirstSize(run.config))
                continue;
            std::vector<double> x, frame, cpu;
            // Gathers that scene at all its sizes. From 1280x720 to 2560x1440 the pixels grow
            // fourfold, two doublings, so a frame going from 5 to 20 ms is a factor of 2.00. The
            // cast comes before the multiplication, so the product is formed as a double.
            series([&](const RunConfig& c) { return sameSceneAnySize(c, run.config); },
                   [](const RunConfig& c) { return static_cast<double>(c.width) * c.height; }, x, frame, cpu);
            if (x.size() >= 2)
                std::printf("    pixels, %s%s (%s to %s): frame x%.2f a doubling\n",
                            sceneName(run.config).c_str(),
                            run.config.scene == "grid"
                                ? (", " + std::to_string(run.config.pointLights) + " point lights").c_str()
                                : "",
                            sizeName(m_options.sizes.front().width, m_options.sizes.front().height).c_str(),
                            sizeName(m_options.sizes.back().width, m_options.sizes.back().height).c_str(),
                            growthPerDoubling(x, frame));
        }
    }
}

// Replays the two recorded runs in the game executable at each size and renderer, then prints the
// table. All measuring is done before the first table line.
void CBenchSuite::runTimeDemos()
{
    // The program knows only "forward" and "deferred" here, so both deferred setups lead to the
    // same name. Keeping it once avoids measuring the same thing twice.
    std::vector<std::string> renderers;
    for (ERendererSetup setup : m_options.setups)
    {
        const char* renderer = setup == ERendererSetup::Forward ? "forward" : "deferred";
        if (std::find(renderers.begin(), renderers.end(), renderer) == renderers.end())
            renderers.emplace_back(renderer);
    }
    for (const char* run : {"data/runs/game_won.run", "data/runs/demo_flight.run"})
        for (const Size& size : m_options.sizes)
            for (const std::string& renderer : renderers)
            {
                std::fprintf(stderr, "  time demo of %s, %s, %s:", run, renderer.c_str(),
                             sizeName(size.width, size.height).c_str());
                TimeDemoMeasure measure =
                    measureTimeDemo(m_options.gameExecutable, run, renderer, size.width, size.height);
                if (measure.ok)
                    std::fprintf(stderr, " %zu frames, %.2f / %.2f ms\n", measure.frames, measure.median,
                                 measure.p90);
                else
                {
                    std::fprintf(stderr, " failed: %s\n", measure.failure.c_str());
                    m_allOk = false;
                }
                // Failures are kept as well, so the table shows a row with the reason. The move
                // comes last because the messages above still read the measure.
                m_timeDemos.push_back(std::move(measure));
            }
    std::printf(
        "\nTime demos of the shipped runs, by the program (halvorn --timedemo RUN --renderer R --size S):\n"
        "every frame of the run as fast as it draws (a frame every four steps of 1/120 s), the\n"
        "deferred renderer with the run's own effects; ms, start-up apart, peak resident MB\n");
    std::printf("%-28s %-8s %9s | %6s %8s %8s %8s %8s | %8s %6s\n", "run", "renderer", "size", "frames",
                "median", "p90", "p99", "worst", "start s", "MB");
    for (const TimeDemoMeasure& measure : m_timeDemos)
    {
        std::printf("%-28s %-8s %9s |", measure.run.c_str(), measure.renderer.c_str(),
                    sizeName(measure.width, measure.height).c_str());
        if (!measure.ok)
        {
            std::printf(" failed: %s\n", measure.failure.c_str());
            continue;
        }
        std::printf(" %6zu %8.2f %8.2f %8.2f %8.2f | %8.3f %6.0f\n", measure.frames, measure.median,
                    measure.p90, measure.p99, measure.worst, measure.startupSeconds,
                    static_cast<double>(measure.peakResidentKilobytes) / Megabyte);
    }
    // A second walk over the same list, so the pass times, whose number varies, don't break up the
    // table's columns.
    for (const TimeDemoMeasure& measure : m_timeDemos)
    {
        if (!measure.ok || measure.passes.empty())
            continue;
        std::printf("  %s, %s, %s, GPU ms per pass:", measure.run.c_str(), measure.renderer.c_str(),
                    sizeName(measure.width, measure.height).c_str());
        for (const auto& pass : measure.passes)
            std::printf(" %s %.2f", pass.first.c_str(), pass.second);
        std::printf("\n");
    }
}

// Runs this executable once more with --record-cost and derives the cost of recording from the two
// times it reports.
void CBenchSuite::printRecordingCost()
{
    const CChildProcess::Outcome outcome =
        CChildProcess::run(m_options.self, {"--record-cost"}, RunTimeoutSeconds);
    RunResult result;
    std::istringstream lines(outcome.output);
    bool delivered = false;
    // parseResult stands first in the expression so that it runs for every line; with the operands
    // swapped, the lines after the first success would be skipped.
    for (std::string line; std::getline(lines, line);)
        delivered = parseResult(line, result) || delivered;
    std::printf("\nRecording a run, ns a step (median of five interleaved rounds of %s steps; a key change\n"
                "every half second, the mouse moving at every step, a log line every two seconds):\n",
                value(result, "steps").c_str());
    if (!delivered)
    {
        std::printf("  failed\n");
        m_allOk = false;
        return;
    }
    // The difference is what recording adds. At 50 ns a step, four steps make 200 ns a frame: 0.20
    // us, and 0.0020 % of a 10 ms frame, which is 10e6 ns.
    const double stepped = number(result, "stepped_ns");
    const double recorded = number(result, "recorded_ns");
    std::printf(
        "  the stepped input alone %.1f, with the recorder writing every step %.1f: recording adds %.1f ns\n"
        "  a step, %.2f us a frame at 30 frames a second (four steps), %.4f %% of a 10 ms frame\n",
        stepped, recorded, recorded - stepped, (recorded - stepped) * 4.0 / 1000.0,
        (recorded - stepped) * 4.0 / 10e6 * 100.0);
}

// Starts the game executable repeatedly in each mode. It doesn't use m_runs, so it works with any
// scene selection.
void CBenchSuite::printStartup()
{
    std::printf("\nStart-up of the game executable, process start to first frame presented (%d runs each)\n",
                m_options.startupRepeats);
    // The program's data as this run finds it: the working directory's data/ from the
    // repository root, the installed data elsewhere.
    const std::vector<std::string>& folders = getDataFolders();
    // The first data folder found is handed to the probe, with plain "data" as the fallback when
    // there is none.
    const CStartupProbe probe(m_options.gameExecutable, m_options.probeLibrary,
                              folders.empty() ? std::string("data") : folders.front());
    for (const char* mode : {"demo", "game"})
    {
        std::vector<double> times;
        long peak = 0;
        std::string failure;
        for (int i = 0; i < m_options.startupRepeats; ++i)
        {
            const CStartupProbe::Result result = probe.measure(mode);
            // One failed start ends the mode and discards its earlier times, since a median over
            // fewer starts than the heading announces would mislead. The other mode is still
            // measured.
            if (!result.ok)
            {
                failure = result.failure;
                break;
            }
            times.push_back(result.milliseconds);
            // The highest peak over the repeats, while the time is given as a median.
            peak = std::max(peak, result.peakResidentKilobytes);
        }
        if (!failure.empty())
        {
            std::printf("  %-5s failed: %s\n", mode, failure.c_str());
            m_allOk = false;
            continue;
        }
        // The percentile at 0 is the smallest time, printed as the best.
        std::printf("  %-5s median %7.1f ms, best %7.1f ms, peak resident %5.0f MB\n", mode, median(times),
                    percentile(times, 0.0), static_cast<double>(peak) / Megabyte);
    }
}

} // namespace halvorn
