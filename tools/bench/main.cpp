// halvorn_bench: frame cost of the engine's renderers by scene size, light count and
// pass and window size, the engine's CPU share against a raw-GL floor, memory by part,
// and the game's start-up time.
// Prints figures; it never passes or fails on a time. Run it in a real window, e.g. under
// xvfb-run; it reads data/ from the data folders as the program does.
#include "halvorn/base/DataFolders.h"
#include "tools/bench/CBenchRun.h"
#include "tools/bench/CBenchSuite.h"
#include "tools/bench/RecordingCost.h"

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
// Shown for any refused argument. The defaults and the accepted words are spelled out here by
// hand, so a change to the suite's options or to the parsing in main needs the same change in this
// text.
void printUsage()
{
    std::printf("usage: halvorn_bench [--quick] [--frames N] [--warmup N] [--no-startup] [--scenes S]\n"
                "                     [--setups LIST] [--size WxH | --sizes LIST] [--objects LIST]\n"
                "                     [--lights LIST] [--levels LIST] [--target-fps N] [--game PATH]\n"
                "  --quick        20 frames after 3 warm-up frames per run, one start-up run per mode\n"
                "  --frames N     measured frames per run (default 200)\n"
                "  --warmup N     warm-up frames per run (default 10)\n"
                "  --no-startup   skip the game executable's start-up measurement\n"
                "  --scenes S     all (default), grid (objects and lights), objects (grids of growing size,\n"
                "                 no point light), lights (1 000 objects, growing numbers of shadowed point\n"
                "                 lights), demo (the demo world), game (the game in play), worlds (demo and\n"
                "                 game), peer (the other engines' 1 000 cubes; forward only), timedemo\n"
                "                 (the shipped runs' time demos, by the program) or record (what\n"
                "                 recording a run costs a step)\n"
                "  --setups LIST  renderer setups, comma-separated: on (deferred, every effect), off\n"
                "                 (deferred, switchable effects off), forward; default on,off,forward\n"
                "  --size WxH     every scene in a window of that size (1 to 8192 a side)\n"
                "  --sizes LIST   every scene at each size, comma-separated; default\n"
                "                 800x600,1280x720,1920x1080\n"
                "  --objects LIST the grids' object counts, comma-separated; default 1000,4000,16000\n"
                "  --lights LIST  the light series' point-light counts; default 0,1,4,8,16,32,64\n"
                "  --levels LIST  quality levels the worlds (demo, game) also run at with every effect on,\n"
                "                 comma-separated: medium, low, auto (the governed run); high alone for\n"
                "                 none; default medium,low,auto (every other run is at high)\n"
                "  --target-fps N the frame rate the governed run holds (default 30)\n"
                "  --game PATH    the game executable to time (default: the one built alongside)\n");
}

// The comma-separated words of a list, each read by `read`; false on an empty list or a
// word it refuses.
template <typename Read> bool readList(const std::string& list, Read read)
{
    std::size_t start = 0;
    int words = 0;
    // The test is <= so that the empty word after a trailing comma is still read: "1," yields "1"
    // and then "". An empty list likewise hands over one empty word, so it is `read` that has to
    // refuse it.
    while (start <= list.size())
    {
        // Without a further comma, find returns npos, the largest value, and the minimum turns
        // that into the end of the list.
        const std::size_t comma = std::min(list.find(',', start), list.size());
        if (!read(list.substr(start, comma - start)))
            return false;
        ++words;
        start = comma + 1;
    }
    return words > 0;
}

bool readCountWord(const std::string& word, std::vector<int>& counts, int smallest)
{
    char* end = nullptr;
    const long count = std::strtol(word.c_str(), &end, 10);
    // An empty word needs its own test, because strtol reads it as 0 with nothing left over, which
    // would pass where `smallest` is 0. Text after the digits, as in "12x", leaves `end` short of
    // the terminator. A number too large for long comes back as the type's limit and fails the
    // range test, and the upper bound also makes the cast to int lossless.
    if (word.empty() || *end != '\0' || count < smallest || count > 1000000)
        return false;
    counts.push_back(static_cast<int>(count));
    return true;
}

std::string selfPath()
{
    char path[4096];
    // readlink writes no terminating zero, so the string is built from the returned length. On
    // failure the path is empty, which makes besideOrBuilt fall back to the built path.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// Installed, the program lies beside the benchmark and the probe in ../lib/halvorn/; in the
// build tree they are where the build put them.
std::string besideOrBuilt(const std::string& self, const std::string& relative, const char* built)
{
    // Keeps the final slash: "/opt/bin/halvorn_bench" gives "/opt/bin/". Without any slash, npos +
    // 1 wraps to 0 and the folder is empty.
    const std::string folder = self.substr(0, self.find_last_of('/') + 1);
    const std::string beside = folder + relative;
    // The empty folder is ruled out first, as `relative` alone would be looked up from the working
    // directory. access tests only that the file exists, not that it can be run.
    return !folder.empty() && access(beside.c_str(), F_OK) == 0 ? beside : std::string(built);
}

// Scenes and worlds are read as the program reads them, from the data folders.
bool findData()
{
    std::string error;
    if (!setUpDataFolders(std::nullopt, error))
    {
        std::fprintf(stderr, "halvorn_bench: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Carries out one measurement in this process, described by the words after --run. The exit status
// tells the outcomes apart: 0 for a finished run, 1 for a failed one, 2 for a description that
// cannot be read.
int runChild(int argc, char** argv)
{
    RunConfig config;
    // Skips the program's name and --run itself; main has checked that both are there.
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
    // The list replaces the default setups instead of adding to them. Order and repeats are kept
    // as typed, and words read before a refused one stay in the vector, which does no harm because
    // main then stops.
    setups.clear();
    return readList(list,
                    [&](const std::string& word)
                    {
                        if (word == "on")
                            setups.push_back(ERendererSetup::DeferredAllOn);
                        else if (word == "off")
                            setups.push_back(ERendererSetup::DeferredAllOff);
                        else if (word == "forward")
                            setups.push_back(ERendererSetup::Forward);
                        else
                            return false;
                        return true;
                    });
}

bool readSizes(const std::string& list, std::vector<CBenchSuite::Size>& sizes)
{
    sizes.clear();
    return readList(list,
                    [&](const std::string& word)
                    {
                        CBenchSuite::Size size;
                        // A word outside parseSize's range refuses the whole list, so no size is
                        // silently dropped.
                        if (!parseSize(word, size.width, size.height))
                            return false;
                        sizes.push_back(size);
                        return true;
                    });
}

// Reads the number that follows an option and moves `index` onto it, so that main's loop does not
// take it for an option of its own. A word that does not start with a number reads as 0 and is
// refused, as are zero and negative counts.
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
    // Comes before the arguments are looked at because the child mode needs the data folders too;
    // if they cannot be set up, every mode ends with status 1.
    if (!findData())
        return 1;
    // Only recognised as the first argument, since all words after it belong to the run's
    // description and must not reach the option loop.
    if (argc >= 2 && std::strcmp(argv[1], "--run") == 0)
        return runChild(argc, argv);
    // Must stand alone; with anything beside it the option loop below does not know the word and
    // prints the usage.
    if (argc == 2 && std::strcmp(argv[1], "--record-cost") == 0)
    {
        std::printf("%s\n", formatResult(measureRecordingCost()).c_str());
        return 0;
    }

    CBenchSuite::Options options;
    // Has to be set before the two lookups below, which search relative to this program's own
    // folder.
    options.self = selfPath();
    options.gameExecutable = besideOrBuilt(options.self, "halvorn", HALVORN_GAME_EXECUTABLE);
    options.probeLibrary =
        besideOrBuilt(options.self, "../lib/halvorn/libhalvorn_first_frame_probe.so", HALVORN_FIRST_FRAME_PROBE);
    // Options take effect from left to right and a later one wins: "--quick --frames 50" measures
    // 50 frames after 3 warm-up frames, while "--frames 50 --quick" measures 20. An option that
    // lacks its value ends in the usage text, either through readCount or through the final else.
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
            // Refused until one of the known names matches, so a misspelt scene is caught here and
            // not after the suite has started.
            ok = false;
            for (const char* known :
                 {"all", "grid", "objects", "lights", "demo", "game", "worlds", "peer", "timedemo", "record"})
                ok = ok || options.scenes == known;
        }
        else if (argument == "--setups" && i + 1 < argc)
            ok = readSetups(argv[++i], options.setups);
        else if (argument == "--levels" && i + 1 < argc)
        {
            options.levels.clear();
            ok = readList(argv[++i],
                          [&](const std::string& word)
                          {
                              // "high" is accepted but not stored, because the other runs are at
                              // that level already. "high,low" therefore adds only low, and "high"
                              // alone leaves the list empty without being an error.
                              if (word != "high" && !isQualityName(word))
                                  return false;
                              if (word != "high")
                                  options.levels.push_back(word);
                              return true;
                          });
        }
        else if (argument == "--target-fps" && i + 1 < argc)
            ok = readCount(i, argc, argv, options.targetFps);
        else if ((argument == "--size" || argument == "--sizes") && i + 1 < argc)
        {
            // Both spellings share one reader, but --size insists on a single entry: "--size
            // 800x600,1280x720" is refused, while --sizes takes it.
            ok = readSizes(argv[++i], options.sizes) && (argument == "--sizes" || options.sizes.size() == 1);
        }
        else if (argument == "--objects" && i + 1 < argc)
        {
            options.objectCounts.clear();
            // A grid needs at least one cube, whereas the light counts below may include 0, the
            // scene without point lights.
            ok = readList(argv[++i], [&](const std::string& word)
                          { return readCountWord(word, options.objectCounts, 1); });
        }
        else if (argument == "--lights" && i + 1 < argc)
        {
            options.lightCounts.clear();
            ok = readList(argv[++i], [&](const std::string& word)
                          { return readCountWord(word, options.lightCounts, 0); });
        }
        else if (argument == "--game" && i + 1 < argc)
            options.gameExecutable = argv[++i];
        else
            ok = false;
        // The first bad argument ends the program with status 2, before any measurement begins.
        if (!ok)
        {
            printUsage();
            return 2;
        }
    }
    CBenchSuite suite(options);
    return suite.run();
}
