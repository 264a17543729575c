/*
 * Turns the program's arguments into a CommandLine and lays that over the startup settings.
 * parseCommandLine() runs a CParser, which reads the arguments from left to right, stops at the
 * first error, and checks which options go together once they have all been read, so their order
 * does not matter. applyCommandLine() comes after a successful parse and relies on those checks;
 * an option that was not given leaves its setting alone.
 */
#include "halvorn/engine/CommandLine.h"

#include "halvorn/engine/StartupSettings.h"
#include "halvorn/graphics/QualityLevels.h"
#include "halvorn/window/WindowLimits.h"

#include <string>

namespace halvorn
{

namespace
{
// Nothing ties this text to the parser, so an option added to parseOne() has to be added here by
// hand. Limits are written out as well, while the error messages take theirs from the constants.
const char* const Usage =
    "usage: halvorn [--demo | --game | --view FILE] [--world FILE] [--renderer deferred|forward] "
    "[--size WIDTHxHEIGHT] [--quality auto|high|medium|low] [--target-fps N] [--data DIR] "
    "[--frames N [--save-frame FILE]] [--help] [--version]\n"
    "       halvorn [--demo | --game] [--world FILE] ... --record FILE\n"
    "       halvorn --replay FILE | --timedemo FILE [--timedemo-csv FILE] [--renderer deferred|forward] "
    "[--size WIDTHxHEIGHT] [--data DIR]\n"
    "Options override data/startup.ini:\n"
    "  --demo                       fly through a world (the default mode)\n"
    "  --game                       play the game, Last Pyramid\n"
    "  --world FILE                 the world the demo flies through (selects the demo)\n"
    "  --view FILE                  look at one model (.obj, .gltf or .glb) on a neutral stage\n"
    "  --renderer deferred|forward  the renderer to start with\n"
    "  --size WIDTHxHEIGHT          the window's size in pixels, for example 1280x720\n"
    "  --record FILE                record the run (every step's input) to FILE\n"
    "  --replay FILE                play a recorded run back, step for step, in its mode and world\n"
    "  --timedemo FILE              play a recorded run back as fast as frames can be drawn and\n"
    "                               print its frame times\n"
    "  --timedemo-csv FILE          with --timedemo: write every frame's times to FILE\n"
    "  --quality auto|high|medium|low\n"
    "                               the quality level kept; with auto (the default) the level\n"
    "                               and the 3D image's resolution follow the frame rate\n"
    "  --target-fps N               the frame rate auto holds, 1 to 1000 (default 30)\n"
    "  --data DIR                   look for data/ files in DIR first (also: HALVORN_DATA=DIR)\n"
    "  --frames N                   draw N frames in fixed steps of 1/30 s, then exit\n"
    "  --save-frame FILE            with --frames: save the last frame as a PNG\n"
    "  --help                       show this text and exit\n"
    "  --version                    print the version and exit\n"
    "Files named data/... are read from the first of these folders that has them: DIR, HALVORN_DATA,\n"
    "data/ in the working directory, the installed data, the source tree's data/.\n";

// The most frames --frames draws: nine hours at 30 frames a second.
constexpr int MaxFrames = 1000000;

// A whole number from 1 to `largest`, digits only.
bool parseWholeNumber(const std::string& text, int largest, int& number)
{
    // The length is limited before std::stoi() sees the text, which keeps it from throwing on
    // overflow: with a largest of 1000000, seven digits pass and 9999999 fits an int. This holds
    // for a `largest` of up to nine digits. Signs, spaces and an empty text are refused too.
    const std::size_t maxDigits = std::to_string(largest).size();
    if (text.empty() || text.size() > maxDigits || text.find_first_not_of("0123456789") != std::string::npos)
    {
        return false;
    }
    // Written before the range check, so `number` can hold a refused value such as 0. The callers
    // pass a local and drop it on false.
    number = std::stoi(text);
    return number >= 1 && number <= largest;
}

bool parseSide(const std::string& text, int& side)
{
    return parseWholeNumber(text, MaxWindowSize, side);
}

// "1280x720" splits at index 4 into 1280 and 720. The split is at the first x, so "1280x720x2"
// fails on "720x2", and "x720" fails on its empty width. Both sides are stored together or not at
// all, which the test for a repeated --size relies on.
bool parseSize(const std::string& text, CommandLine& commandLine)
{
    const auto x = text.find('x');
    int width = 0;
    int height = 0;
    if (x == std::string::npos || !parseSide(text.substr(0, x), width) ||
        !parseSide(text.substr(x + 1), height))
    {
        return false;
    }
    commandLine.windowWidth = width;
    commandLine.windowHeight = height;
    return true;
}

// Made for one pass over the arguments. It writes straight into the caller's result and error
// text, so it must not outlive them.
class CParser
{
public:
    CParser(int argc, const char* const argv[], CommandLine& commandLine, std::string& error)
        : m_argc(argc), m_argv(argv), m_commandLine(commandLine), m_error(error)
    {
    }

    bool parse()
    {
        // Starts at 1 because argument 0 is the program's name. The loop has no step of its own,
        // since parseOne() moves m_next on by one more when it takes the following argument as a
        // value.
        for (m_next = 1; m_next < m_argc;)
        {
            if (!parseOne(m_argv[m_next++]))
            {
                return false;
            }
        }
        return checkCombinations();
    }

private:
    bool parseOne(const std::string& argument)
    {
        // "--world=FILE" as well as "--world FILE".
        const auto equals = argument.rfind("--", 0) == 0 ? argument.find('=') : std::string::npos;
        // Without an equals sign the position is npos and the whole argument is the option. The
        // first sign splits, so a value may hold more of them: "--world=a=b.json" names
        // "a=b.json".
        const std::string option = argument.substr(0, equals);
        if (option == "--help" || option == "--version" || option == "--demo" || option == "--game")
        {
            if (equals != std::string::npos)
            {
                return fail(option + " takes no value");
            }
            if (option == "--help")
            {
                m_commandLine.help = true;
                return true;
            }
            if (option == "--version")
            {
                m_commandLine.version = true;
                return true;
            }
            const std::string mode = option.substr(2);
            // Tested before setOnce(), so that "--demo --game" is told that the two exclude each
            // other, while "--demo --demo" is told that it is given twice.
            if (m_commandLine.mode && *m_commandLine.mode != mode)
            {
                return fail("--demo and --game exclude each other");
            }
            return setOnce(m_commandLine.mode, mode, option);
        }
        // Names are checked before a value is taken, so an unknown last argument is reported as
        // unknown and not as lacking a value. An option listed here also needs its own branch
        // below, or it would be handled as --size, which is what remains at the end.
        if (option != "--world" && option != "--view" && option != "--renderer" && option != "--size" &&
            option != "--data" && option != "--frames" && option != "--save-frame" && option != "--record" &&
            option != "--replay" && option != "--timedemo" && option != "--timedemo-csv" &&
            option != "--quality" && option != "--target-fps")
        {
            return fail("unknown argument '" + argument + "'");
        }
        std::string value;
        if (equals != std::string::npos)
        {
            value = argument.substr(equals + 1);
        }
        else if (m_next < m_argc)
        {
            // Moving m_next past the value keeps parse() from reading it as an option.
            value = m_argv[m_next++];
        }
        else
        {
            return fail(option + " needs a value");
        }
        if (option == "--world")
        {
            // An empty value can come from "--world=" or from an empty quoted argument.
            if (value.empty())
            {
                return fail("--world needs a file name");
            }
            return setOnce(m_commandLine.sceneFile, value, option);
        }
        if (option == "--frames")
        {
            int frames = 0;
            if (!parseWholeNumber(value, MaxFrames, frames))
            {
                return fail("--frames takes a whole number from 1 to " + std::to_string(MaxFrames) +
                            ", not '" + value + "'");
            }
            return setOnce(m_commandLine.frames, frames, option);
        }
        if (option == "--save-frame")
        {
            if (value.empty())
            {
                return fail("--save-frame needs a file name");
            }
            return setOnce(m_commandLine.saveFrame, value, option);
        }
        if (option == "--data")
        {
            if (value.empty())
            {
                return fail("--data needs a folder");
            }
            return setOnce(m_commandLine.dataFolder, value, option);
        }
        if (option == "--view")
        {
            if (value.empty())
            {
                return fail("--view needs a file name");
            }
            return setOnce(m_commandLine.viewFile, value, option);
        }
        if (option == "--record" || option == "--replay" || option == "--timedemo" ||
            option == "--timedemo-csv")
        {
            return parseRunOption(option, value);
        }
        if (option == "--renderer")
        {
            if (value != "deferred" && value != "forward")
            {
                return fail("--renderer takes deferred or forward, not '" + value + "'");
            }
            return setOnce(m_commandLine.rendererName, value, option);
        }
        if (option == "--quality")
        {
            // The parsed mode serves as a check and is then dropped; what is kept is the text, as
            // the settings hold it.
            EQualityMode mode = EQualityMode::Auto;
            if (!parseQualityMode(value, mode))
            {
                return fail("--quality takes auto, high, medium or low, not '" + value + "'");
            }
            return setOnce(m_commandLine.qualityLevel, value, option);
        }
        if (option == "--target-fps")
        {
            int fps = 0;
            if (!parseWholeNumber(value, MaxTargetFps, fps))
            {
                return fail("--target-fps takes a whole number of frames per second from 1 to " +
                            std::to_string(MaxTargetFps) + ", not '" + value + "'");
            }
            return setOnce(m_commandLine.targetFps, fps, option);
        }
        // What reaches this point is --size. The width stands for both sides, as parseSize() sets
        // them together.
        if (m_commandLine.windowWidth)
        {
            return fail("--size is given twice");
        }
        if (!parseSize(value, m_commandLine))
        {
            return fail("--size takes WIDTHxHEIGHT in whole pixels from 1 to " +
                        std::to_string(MaxWindowSize) + ", for example 1280x720, not '" + value + "'");
        }
        return true;
    }

    bool parseRunOption(const std::string& option, const std::string& value)
    {
        if (value.empty())
        {
            return fail(option + " needs a file name");
        }
        if (option == "--record")
        {
            return setOnce(m_commandLine.recordFile, value, option);
        }
        if (option == "--timedemo-csv")
        {
            return setOnce(m_commandLine.timeDemoCsv, value, option);
        }
        // --replay and --timedemo share the one file field, and timeDemo tells which of them
        // filled it. After "--replay a", "--timedemo b" compares false with true and gets the
        // message about excluding; a second "--replay" compares false with false and is given
        // twice.
        if (m_commandLine.replayFile)
        {
            return fail(m_commandLine.timeDemo == (option == "--timedemo")
                            ? option + " is given twice"
                            : std::string("--replay and --timedemo exclude each other"));
        }
        m_commandLine.timeDemo = option == "--timedemo";
        m_commandLine.replayFile = value;
        return true;
    }

    // The optional itself records whether the option was seen, so even repeating the same value is
    // refused. T is deduced from both arguments, so the value must have exactly the field's type.
    template <typename T> bool setOnce(std::optional<T>& field, const T& value, const std::string& option)
    {
        if (field)
        {
            return fail(option + " is given twice");
        }
        field = value;
        return true;
    }

    bool checkCombinations()
    {
        // The game's worlds are fixed; a world to fly through means the demo.
        if (m_commandLine.sceneFile && m_commandLine.mode == std::string("game"))
        {
            return fail("--world names the demo's world and cannot go with --game");
        }
        if (m_commandLine.viewFile && (m_commandLine.mode || m_commandLine.sceneFile))
        {
            return fail("--view shows one model and cannot go with --demo, --game or --world");
        }
        // Only a run that knows its last frame before drawing it can keep it.
        if (m_commandLine.saveFrame && !m_commandLine.frames)
        {
            return fail("--save-frame needs --frames N: the frame saved is the last of them");
        }
        // replayFile covers --timedemo as well, because parseRunOption() stores both there.
        if (m_commandLine.frames && (m_commandLine.recordFile || m_commandLine.replayFile))
        {
            return fail("--frames runs fixed frames of its own and cannot go with --record, --replay or "
                        "--timedemo");
        }
        if (m_commandLine.viewFile && (m_commandLine.recordFile || m_commandLine.replayFile))
        {
            return fail("--view shows one model, which has no run to record or replay");
        }
        if (m_commandLine.recordFile && m_commandLine.replayFile)
        {
            return fail(std::string("--record cannot go with ") +
                        (m_commandLine.timeDemo ? "--timedemo" : "--replay") +
                        ": a replay is not recorded again");
        }
        // Can be tested only here, as --timedemo may come after --timedemo-csv.
        if (m_commandLine.timeDemoCsv && !m_commandLine.timeDemo)
        {
            return fail("--timedemo-csv writes the frame times of a time demo: it needs --timedemo");
        }
        return true;
    }

    // Returns false so that a caller can report and leave in one statement.
    bool fail(const std::string& error)
    {
        m_error = error;
        return false;
    }

    int m_argc;
    const char* const* m_argv;
    CommandLine& m_commandLine;
    std::string& m_error;
    // Index of the next argument not yet read.
    int m_next = 1;
};
} // namespace

bool parseCommandLine(int argc, const char* const argv[], CommandLine& commandLine, std::string& error)
{
    // Results of an earlier call are cleared first. On false, the options read before the error
    // are still in `commandLine`, so it should be used on true alone.
    commandLine = CommandLine();
    error.clear();
    return CParser(argc, argv, commandLine, error).parse();
}

const char* commandLineUsage()
{
    return Usage;
}

// Later steps override earlier ones: a world file selects the demo, then an explicit mode, then a
// model to view. With the mode "game" in the settings, "--world w.json" alone gives the demo. The
// parser has already refused contradictions such as --world with --game, which this order would
// otherwise settle silently.
void applyCommandLine(const CommandLine& commandLine, StartupSettings& settings)
{
    if (commandLine.sceneFile)
    {
        settings.mode = "demo";
        settings.sceneFile = *commandLine.sceneFile;
    }
    settings.mode = commandLine.mode.value_or(settings.mode);
    if (commandLine.viewFile)
    {
        settings.mode = "view";
        settings.viewFile = *commandLine.viewFile;
    }
    // From here on each setting stands alone and keeps its value unless its option was given.
    // Options such as the frame count, recording and data folder have no setting here and are read
    // from the CommandLine itself.
    settings.rendererName = commandLine.rendererName.value_or(settings.rendererName);
    settings.windowWidth = commandLine.windowWidth.value_or(settings.windowWidth);
    settings.windowHeight = commandLine.windowHeight.value_or(settings.windowHeight);
    settings.qualityLevel = commandLine.qualityLevel.value_or(settings.qualityLevel);
    settings.targetFps = commandLine.targetFps.value_or(settings.targetFps);
}

} // namespace halvorn
