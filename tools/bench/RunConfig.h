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

// One measured run: which scene, which renderer, how many frames. A run happens in a
// process of its own so that its peak resident memory is its own.
struct RunConfig
{
    // "grid" (generated), "demo" (data/world/test_1.json), "game" (the game in play), or
    // the other engines' scene with their one image ("peer") or the demo's crates
    // ("peer-crates").
    std::string scene = "grid";
    int objects = 100;
    int pointLights = 0;
    ERendererSetup renderer = ERendererSetup::DeferredAllOn;
    int warmupFrames = 10;
    int frames = 200;
    // The window's multisampling: the engine's 4, or 0 as the other engines draw.
    int samples = 4;
};

const char* rendererSetupName(ERendererSetup setup);
// As command-line words for the child process, and back; false on a word it does not know.
std::vector<std::string> toArguments(const RunConfig& config);
bool fromArguments(const std::vector<std::string>& words, RunConfig& config);

// A run's results travel back as one line of key=value words.
using RunResult = std::map<std::string, std::string>;
std::string formatResult(const RunResult& result);
bool parseResult(const std::string& line, RunResult& result);

} // namespace halvorn
