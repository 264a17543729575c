// halvorn_bench: frame cost of the engine's renderers by scene size, light count and
// pass, the engine's CPU share against a raw-GL floor, and the game's start-up time.
// Prints figures; it never passes or fails on a time. Run it from the repository root
// (it reads data/) in a real window, e.g. under xvfb-run.
#include "tools/bench/CBenchRun.h"
#include "tools/bench/CBenchSuite.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace halvorn
{

namespace
{
void printUsage()
{
    std::printf(
        "usage: halvorn_bench [--quick] [--frames N] [--warmup N] [--no-startup]\n"
        "                     [--scenes all|grid|demo|game|worlds|peer] [--setups LIST] [--game PATH]\n"
        "  --quick       20 frames after 3 warm-up frames per run, one start-up run per mode\n"
        "  --frames N    measured frames per run (default 200)\n"
        "  --warmup N    warm-up frames per run (default 10)\n"
        "  --no-startup  skip the game executable's start-up measurement\n"
        "  --scenes S    all (default), grid (the generated scenes), demo (the demo world),\n"
        "                game (the game in play), worlds (demo and game) or peer (the other\n"
        "                engines' 1 000 cubes with their one image and with crates; forward only)\n"
        "  --setups LIST renderer setups, comma-separated: on (deferred, every effect), off\n"
        "                (deferred, switchable effects off), forward; default on,off,forward\n"
        "  --game PATH   the game executable to time (default: the one built alongside)\n");
}

std::string selfPath()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

int runChild(int argc, char** argv)
{
    RunConfig config;
    if (!fromArguments(std::vector<std::string>(argv + 2, argv + argc), config))
    {
        std::fprintf(stderr, "halvorn_bench: bad run description\n");
        return 2;
    }
    CBenchRun run(config);
    return run.execute() ? 0 : 1;
}

bool readSetups(const std::string& list, std::vector<ERendererSetup>& setups)
{
    setups.clear();
    std::size_t start = 0;
    while (start <= list.size())
    {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string word = list.substr(start, comma - start);
        if (word == "on")
            setups.push_back(ERendererSetup::DeferredAllOn);
        else if (word == "off")
            setups.push_back(ERendererSetup::DeferredAllOff);
        else if (word == "forward")
            setups.push_back(ERendererSetup::Forward);
        else
            return false;
        start = comma + 1;
    }
    return !setups.empty();
}

bool readCount(int& index, int argc, char** argv, int& count)
{
    if (index + 1 >= argc)
        return false;
    count = std::atoi(argv[++index]);
    return count > 0;
}
} // namespace

} // namespace halvorn

using namespace halvorn;

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--run") == 0)
        return runChild(argc, argv);

    CBenchSuite::Options options;
    options.self = selfPath();
    options.gameExecutable = HALVORN_GAME_EXECUTABLE;
    options.probeLibrary = HALVORN_FIRST_FRAME_PROBE;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        bool ok = true;
        if (argument == "--quick")
        {
            options.frames = 20;
            options.warmupFrames = 3;
            options.startupRepeats = 1;
        }
        else if (argument == "--frames")
            ok = readCount(i, argc, argv, options.frames);
        else if (argument == "--warmup")
            ok = readCount(i, argc, argv, options.warmupFrames);
        else if (argument == "--no-startup")
            options.startup = false;
        else if (argument == "--scenes" && i + 1 < argc)
        {
            options.scenes = argv[++i];
            ok = options.scenes == "all" || options.scenes == "grid" || options.scenes == "demo" ||
                 options.scenes == "game" || options.scenes == "worlds" || options.scenes == "peer";
        }
        else if (argument == "--setups" && i + 1 < argc)
        {
            ok = readSetups(argv[++i], options.setups);
        }
        else if (argument == "--game" && i + 1 < argc)
            options.gameExecutable = argv[++i];
        else
            ok = false;
        if (!ok)
        {
            printUsage();
            return 2;
        }
    }
    CBenchSuite suite(options);
    return suite.run();
}
