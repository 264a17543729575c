#pragma once

#include "tools/bench/RunConfig.h"

#include <string>
#include <vector>

namespace halvorn
{

// The whole benchmark as the parent process sees it: every scene with every renderer
// setup, each in a child process of its own, then the game's start-up in both modes;
// prints the tables when all runs are in.
class CBenchSuite
{
public:
    struct Options
    {
        int frames = 200;
        int warmupFrames = 10;
        int startupRepeats = 3;
        bool startup = true;
        // "all", "grid" (the generated scenes), "demo" (the demo world), "game" (the game
        // in play), "worlds" (demo and game) or "peer" (the other engines' scene, with their
        // image and with the demo's crates, forward only).
        std::string scenes = "all";
        // The renderer setups each scene runs with; all three by default.
        std::vector<ERendererSetup> setups = {ERendererSetup::DeferredAllOn, ERendererSetup::DeferredAllOff,
                                              ERendererSetup::Forward};
        std::string self;
        std::string gameExecutable;
        std::string probeLibrary;
    };

    explicit CBenchSuite(Options options);
    // 0 when every run delivered its figures.
    int run();

private:
    struct Measured
    {
        RunConfig config;
        RunResult result;
        long peakResidentKilobytes = 0;
        bool ok = false;
    };

    std::vector<RunConfig> plannedRuns() const;
    Measured runOne(const RunConfig& config) const;
    // The run of the same scene as `scene` with that setup.
    const Measured* find(const RunConfig& scene, ERendererSetup setup) const;
    // Each scene's rows are printed at its first run.
    bool isFirstOfItsScene(const Measured& run) const;
    void printFrameTable() const;
    void printCpuTable() const;
    void printPassTable() const;
    void printFloorTable() const;
    void printPostBreakdown() const;
    void printStartup();

    Options m_options;
    std::vector<Measured> m_runs;
    bool m_allOk = true;
};

} // namespace halvorn
