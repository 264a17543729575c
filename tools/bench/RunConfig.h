#pragma once

#include <map>
#include <string>
#include <vector>

namespace halvorn
{

// The renderer setups every scene is measured with.
enum class ERendererSetup
{
    DeferredAllOn,
    DeferredAllOff,
    Forward,
};

// What one process measures. Each runs in a process of its own, from a clean start, so
// that no earlier measurement's allocator, driver or hook state reaches it.
enum class EMeasurement
{
    // Frame times with nothing hooked.
    Frames,
    // The engine's CPU time with every GL entry point timed.
    EngineCpu,
    // GPU time per pass from timestamp queries.
    Passes,
    // Frame and pass times with every fragment stage trivial.
    Floor,
    // The forward renderer's draws issued by a plain GL loop.
    RawGl,
    // The GL calls of a few frames, per entry point (for the clock's test).
    Calls,
};

// One measured run: which scene, which renderer, which window, what is measured.
struct RunConfig
{
    // "grid" (generated), "demo" (data/world/test_1.json), "game" (the game in play), or
    // the other engines' scene with their one image ("peer") or the demo's crates
    // ("peer-crates").
    std::string scene = "grid";
    int objects = 100;
    int pointLights = 0;
    ERendererSetup renderer = ERendererSetup::DeferredAllOn;
    EMeasurement measurement = EMeasurement::Frames;
    int warmupFrames = 10;
    int frames = 200;
    // The window's multisampling: the engine's 4, or 0 as the other engines draw.
    int samples = 4;
    int width = 800;
    int height = 600;
    // The deferred renderer's quality level kept ("high", "medium", "low"), or "auto": the
    // governor chooses, holding `targetFps` (the governed run).
    std::string quality = "high";
    int targetFps = 30;
};

// The quality words a run takes.
bool isQualityName(const std::string& name);

const char* rendererSetupName(ERendererSetup setup);
const char* measurementName(EMeasurement measurement);
// "1280x720" -> 1280, 720; false unless both are whole numbers from 1 to 8192.
bool parseSize(const std::string& text, int& width, int& height);
std::string sizeName(int width, int height);
// As command-line words for the child process, and back; false on a word it does not know.
std::vector<std::string> toArguments(const RunConfig& config);
bool fromArguments(const std::vector<std::string>& words, RunConfig& config);

// A run's results travel back as one line of key=value words.
using RunResult = std::map<std::string, std::string>;
std::string formatResult(const RunResult& result);
bool parseResult(const std::string& line, RunResult& result);

} // namespace halvorn
