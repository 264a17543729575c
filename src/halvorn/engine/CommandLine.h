#pragma once

#include <optional>
#include <string>

namespace halvorn
{

struct StartupSettings;

// What the command line asks for. Each option that is given overrides the startup file's
// setting; the others leave it as the file has it.
struct CommandLine
{
    std::optional<std::string> mode;
    std::optional<std::string> sceneFile;
    // --view FILE: the model viewer on that OBJ file.
    std::optional<std::string> viewFile;
    std::optional<std::string> rendererName;
    std::optional<int> windowWidth;
    std::optional<int> windowHeight;
    // --data DIR: the folder looked in first for files named "data/..." (DataFolders.h).
    std::optional<std::string> dataFolder;
    // --frames N: draw N frames, each advancing the states one fixed step of 1/30 s, then end.
    std::optional<int> frames;
    // --save-frame FILE (with --frames): the last frame as a PNG.
    std::optional<std::string> saveFrame;
    // --record FILE: the run's input is written to the file.
    std::optional<std::string> recordFile;
    // --replay FILE or --timedemo FILE: the recorded run is played back; timed as fast
    // as frames can be drawn with --timedemo, its frame times written to timeDemoCsv.
    std::optional<std::string> replayFile;
    bool timeDemo = false;
    std::optional<std::string> timeDemoCsv;
    std::optional<std::string> qualityLevel;
    std::optional<int> targetFps;
    bool help = false;
    // --version: print the engine's version and exit.
    bool version = false;
};

// Reads argv[1] to argv[argc - 1]. False for an unknown argument, an option given twice,
// --demo with --game, --record with --replay or --timedemo (or those two together),
// --timedemo-csv without --timedemo, or a missing or malformed value; `error` then says
// which in one line.
bool parseCommandLine(int argc, const char* const argv[], CommandLine& commandLine, std::string& error);

// The usage text, several lines, each ending in a newline.
const char* commandLineUsage();

void applyCommandLine(const CommandLine& commandLine, StartupSettings& settings);

} // namespace halvorn
