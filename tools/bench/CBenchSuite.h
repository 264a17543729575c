#pragma once

#include "tools/bench/CTimeDemoRuns.h"
#include "tools/bench/RunConfig.h"

#include <map>
#include <string>
#include <vector>

namespace halvorn
{

// The whole benchmark as the parent process sees it: every scene with every renderer
// setup at every window size, each measurement of each in a child process of its own,
// then the game's start-up in both modes; prints the tables and how each setup grows
// when all runs are in.
class CBenchSuite
{
public:
    struct Size
    {
        int width = 800;
        int height = 600;
    };

    struct Options
    {
        int frames = 200;
        int warmupFrames = 10;
        int startupRepeats = 3;
        bool startup = true;
        // "all", "grid" (the object and light series of generated grids), "objects",
        // "lights", "demo" (the demo world), "game" (the game in play), "worlds" (demo
        // and game), "peer" (the other engines' scene, forward only), "timedemo" (the
        // time demos of the shipped runs) or "record" (what recording a run costs).
        std::string scenes = "all";
        // The grids' object counts (at no point light) and point-light counts (at the
        // light series' object count).
        std::vector<int> objectCounts = {1000, 4000, 16000};
        std::vector<int> lightCounts = {0, 1, 4, 8, 16, 32, 64};
        int lightSeriesObjects = 1000;
        // Every scene runs at each of these window sizes.
        std::vector<Size> sizes = {{800, 600}, {1280, 720}, {1920, 1080}};
        // The renderer setups each scene runs with; all three by default.
        std::vector<ERendererSetup> setups = {ERendererSetup::DeferredAllOn, ERendererSetup::DeferredAllOff,
                                              ERendererSetup::Forward};
        // The quality levels the worlds (demo and game) also run at with every effect on,
        // beside high: "medium", "low" and "auto" (the governed run, holding targetFps).
        std::vector<std::string> levels = {"medium", "low", "auto"};
        int targetFps = 30;
        std::string self;
        std::string gameExecutable;
        std::string probeLibrary;
    };

    explicit CBenchSuite(Options options);
    // 0 when every run delivered its figures.
    int run();

private:
    // One scene with one setup at one size: the results of each of its measurements,
    // every one from a process of its own.
    struct Measured
    {
        RunConfig config;
        std::map<EMeasurement, RunResult> results;
        std::map<EMeasurement, long> peakResidentKilobytes;
        std::map<EMeasurement, long> processMinorFaults;
        bool ok = true;

        const RunResult& of(EMeasurement measurement) const;
    };

    std::vector<RunConfig> plannedRuns() const;
    static std::vector<EMeasurement> measurementsOf(const RunConfig& config);
    bool runOne(const RunConfig& config, Measured& measured) const;
    // The run of the same scene and size as `scene` with that setup, at that quality level.
    const Measured* find(const RunConfig& scene, ERendererSetup setup,
                         const std::string& quality = "high") const;
    // Each scene's rows are printed at its first run.
    bool isFirstOfItsScene(const Measured& run) const;
    void printFrameTable() const;
    void printCpuTable() const;
    void printPassBreakdown() const;
    void printLevelTable() const;
    void printMemoryTable() const;
    void printGrowth() const;
    void printStartup();
    // The shipped runs' time demos with each renderer at each size, by the program itself.
    void runTimeDemos();
    void printRecordingCost();

    Options m_options;
    std::vector<Measured> m_runs;
    std::vector<TimeDemoMeasure> m_timeDemos;
    bool m_allOk = true;
};

} // namespace halvorn
