/*
 * Checks how a command line is parsed into a CommandLine and then laid over the startup settings.
 * Most cases are tables: a row's arguments go through parse(), and the row gives either the
 * expected values or the exact refusal text. Parsing and applying are two separate steps, so the
 * tests of settings call applyCommandLine() only after a successful parse, on settings that
 * already hold values. That order shows both what an option changes and what it leaves alone.
 */
#include "halvorn/engine/CommandLine.h"
#include "halvorn/engine/StartupSettings.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace halvorn
{

namespace
{
// The list is taken by value because the program name is put in front of it, as in a real argv.
// That first entry is not read as an argument: "halvorn" alone parses, while a plain "game" after
// it is refused as unknown.
bool parse(std::vector<const char*> arguments, CommandLine& commandLine, std::string& error)
{
    arguments.insert(arguments.begin(), "halvorn");
    return parseCommandLine(static_cast<int>(arguments.size()), arguments.data(), commandLine, error);
}

// The startup file of these cases: game mode, forward renderer, 1024 x 768.
StartupSettings fromFile()
{
    // Scene file, title, quality and target frame rate are not set here, so the tests see the
    // defaults of StartupSettings for them. A changed default there shows up as a failure in the
    // table below.
    StartupSettings settings;
    settings.mode = "game";
    settings.rendererName = "forward";
    settings.windowWidth = 1024;
    settings.windowHeight = 768;
    return settings;
}
} // namespace

// Each row states the whole result and not just the option's own setting, so an option that
// disturbs another one fails too. The one intended side effect is --world, which also switches the
// mode from "game" to "demo".
TEST(CommandLine, EachOptionOverridesItsSettingAndLeavesTheOthers)
{
    const struct
    {
        const char* name;
        std::vector<const char*> arguments;
        const char* mode;
        const char* sceneFile;
        const char* renderer;
        int width;
        int height;
        // Rows that end after the height take these two values, which are what StartupSettings is
        // expected to hold when no option sets them. The "quality" row gives "low" and still
        // relies on 30 for the frame rate.
        const char* quality = "auto";
        int targetFps = 30;
    } cases[] = {
        {"none", {}, "game", "data/world/test_1.json", "forward", 1024, 768},
        {"demo", {"--demo"}, "demo", "data/world/test_1.json", "forward", 1024, 768},
        {"game", {"--game"}, "game", "data/world/test_1.json", "forward", 1024, 768},
        {"world selects the demo", {"--world", "w.json"}, "demo", "w.json", "forward", 1024, 768},
        {"world with equals", {"--world=data/a b.json"}, "demo", "data/a b.json", "forward", 1024, 768},
        {"renderer", {"--renderer", "deferred"}, "game", "data/world/test_1.json", "deferred", 1024, 768},
        {"size", {"--size", "1200x500"}, "game", "data/world/test_1.json", "forward", 1200, 500},
        {"size with equals", {"--size=1x8192"}, "game", "data/world/test_1.json", "forward", 1, 8192},
        {"quality", {"--quality", "low"}, "game", "data/world/test_1.json", "forward", 1024, 768, "low"},
        {"target frame rate",
         {"--target-fps=1000", "--quality=high"},
         "game",
         "data/world/test_1.json",
         "forward",
         1024,
         768,
         "high",
         1000},
        {"all",
         {"--demo", "--size", "400x700", "--renderer=deferred", "--world", "x.json"},
         "demo",
         "x.json",
         "deferred",
         400,
         700},
    };
    for (const auto& c : cases)
    {
        // A fresh object for each row keeps an option of one row from reaching the next.
        CommandLine commandLine;
        std::string error;
        // A failed parse ends the whole test here, since applying a half-read command line would
        // only add misleading failures. The rows after it are then not run.
        ASSERT_TRUE(parse(c.arguments, commandLine, error)) << c.name << ": " << error;
        EXPECT_FALSE(commandLine.help) << c.name;
        StartupSettings settings = fromFile();
        applyCommandLine(commandLine, settings);
        EXPECT_EQ(settings.mode, c.mode) << c.name;
        EXPECT_EQ(settings.sceneFile, c.sceneFile) << c.name;
        EXPECT_EQ(settings.rendererName, c.renderer) << c.name;
        EXPECT_EQ(settings.windowWidth, c.width) << c.name;
        EXPECT_EQ(settings.windowHeight, c.height) << c.name;
        // The title has no column in the table because no row may change it.
        EXPECT_EQ(settings.windowTitle, "Halvorn") << c.name;
        EXPECT_EQ(settings.qualityLevel, c.quality) << c.name;
        EXPECT_EQ(settings.targetFps, c.targetFps) << c.name;
    }
}

TEST(CommandLine, ViewSelectsTheModelViewer)
{
    CommandLine commandLine;
    std::string error;
    ASSERT_TRUE(parse({"--view=models/a b.gltf", "--renderer", "forward"}, commandLine, error)) << error;
    StartupSettings settings;
    // Starting from "game" shows that the option replaces a mode the settings already had. The
    // blank in the file name must survive, as the whole text after the equals sign is the value.
    settings.mode = "game";
    applyCommandLine(commandLine, settings);
    EXPECT_EQ(settings.mode, "view");
    EXPECT_EQ(settings.viewFile, "models/a b.gltf");
    EXPECT_EQ(settings.rendererName, "forward");
}

TEST(CommandLine, RunOptionsNameTheirFiles)
{
    const struct
    {
        const char* name;
        std::vector<const char*> arguments;
        // A null pointer in these columns means that the option was not given and the field must
        // stay unset.
        const char* record;
        const char* replay;
        bool timeDemo;
        const char* csv;
    } cases[] = {
        {"none", {}, nullptr, nullptr, false, nullptr},
        {"record", {"--game", "--record", "runs/a.run"}, "runs/a.run", nullptr, false, nullptr},
        {"replay", {"--replay=a b.run", "--size", "640x480"}, nullptr, "a b.run", false, nullptr},
        {"time demo", {"--timedemo", "a.run"}, nullptr, "a.run", true, nullptr},
        {"time demo with its frames",
         {"--timedemo-csv", "f.csv", "--timedemo", "a.run"},
         nullptr,
         "a.run",
         true,
         "f.csv"},
    };
    for (const auto& c : cases)
    {
        CommandLine commandLine;
        std::string error;
        ASSERT_TRUE(parse(c.arguments, commandLine, error)) << c.name << ": " << error;
        // Both sides turn "not given" into "-", so an unset field equals a null column and no null
        // pointer reaches the comparison. A row must therefore not use "-" as a real file name,
        // since it could not be told from an unset one.
        EXPECT_EQ(commandLine.recordFile.value_or("-"), c.record != nullptr ? c.record : "-") << c.name;
        EXPECT_EQ(commandLine.replayFile.value_or("-"), c.replay != nullptr ? c.replay : "-") << c.name;
        // --replay and --timedemo both put their file into replayFile; this flag alone tells them
        // apart. "--timedemo a.run" gives replayFile "a.run" and true, "--replay=a b.run" gives
        // its file and false.
        EXPECT_EQ(commandLine.timeDemo, c.timeDemo) << c.name;
        EXPECT_EQ(commandLine.timeDemoCsv.value_or("-"), c.csv != nullptr ? c.csv : "-") << c.name;
    }
}

TEST(CommandLine, HelpIsAskedForAnywhereOnTheLine)
{
    CommandLine commandLine;
    std::string error;
    // Asking for help is a successful parse that sets a flag, so the caller has to look at the
    // flag before it starts anything.
    ASSERT_TRUE(parse({"--game", "--help"}, commandLine, error)) << error;
    EXPECT_TRUE(commandLine.help);
    // The pieces join into one line that must occur in the usage text word for word, up to its
    // newline. An option added to that line needs the same change here.
    EXPECT_NE(std::string(commandLineUsage())
                  .find("usage: halvorn [--demo | --game | --view FILE] [--world FILE] "
                        "[--renderer deferred|forward] [--size WIDTHxHEIGHT] "
                        "[--quality auto|high|medium|low] [--target-fps N] [--data DIR] "
                        "[--frames N [--save-frame FILE]] [--help] [--version]\n"),
              std::string::npos);
}

TEST(CommandLine, DataNamesAFolderAsWrittenAndChangesNoSetting)
{
    // Both spellings, value as the next argument and value after "=", must give the same folder.
    // The first element names its vector type so that the type of the list can be deduced; the
    // second can then be written with bare braces.
    for (const std::vector<const char*>& arguments :
         {std::vector<const char*>{"--data", "../my game/data"}, {"--data=../my game/data"}})
    {
        CommandLine commandLine;
        std::string error;
        ASSERT_TRUE(parse(arguments, commandLine, error)) << error;
        EXPECT_EQ(commandLine.dataFolder, std::optional<std::string>("../my game/data"));
        StartupSettings settings = fromFile();
        applyCommandLine(commandLine, settings);
        // The folder is kept only in the CommandLine: the scene path is not prefixed with it, and
        // the mode stays that of the file.
        EXPECT_EQ(settings.mode, "game");
        EXPECT_EQ(settings.sceneFile, "data/world/test_1.json");
    }
}

TEST(CommandLine, FramesAndTheFrameToSaveAreTakenAsWritten)
{
    CommandLine commandLine;
    std::string error;
    ASSERT_TRUE(parse({"--frames", "1000000", "--save-frame=out/last frame.png"}, commandLine, error))
        << error;
    // 1000000 is the largest count accepted and 1, parsed below, the smallest; the refusal table
    // holds their neighbours 1000001 and 0.
    EXPECT_EQ(commandLine.frames, std::optional<int>(1000000));
    EXPECT_EQ(commandLine.saveFrame, std::optional<std::string>("out/last frame.png"));
    // The same object is parsed into again on purpose. A parse must start from nothing: otherwise
    // --frames would count as given twice, or the file name of the first line would still be
    // there.
    ASSERT_TRUE(parse({"--frames=1"}, commandLine, error)) << error;
    EXPECT_EQ(commandLine.frames, std::optional<int>(1));
    EXPECT_FALSE(commandLine.saveFrame);
}

TEST(CommandLine, VersionIsAskedForAnywhereOnTheLineAndChangesNoSetting)
{
    CommandLine commandLine;
    std::string error;
    ASSERT_TRUE(parse({"--size", "640x480", "--version"}, commandLine, error)) << error;
    EXPECT_TRUE(commandLine.version);
    EXPECT_FALSE(commandLine.help);
    // Parsing again into the same object must clear the flag that the first line set.
    ASSERT_TRUE(parse({"--game"}, commandLine, error)) << error;
    EXPECT_FALSE(commandLine.version);
}

// Rows compare the full message, so rewording one in the parser means changing it here. Rules that
// concern two options are tried in both orders in places, as with --view and --game or --demo,
// because the reason must not depend on which came first. Repeating an option is refused even with
// an equal value, as in "--quality=low --quality=low".
TEST(CommandLine, UnknownOrMalformedArgumentsAreRefusedWithTheReason)
{
    const struct
    {
        // A missing value and an empty one have different messages: "--world" at the end of the
        // line needs a value, "--world=" needs a file name. Named values are matched by exact
        // case, so "Forward" and "High" are refused.
        std::vector<const char*> arguments;
        const char* error;
    } cases[] = {
        {{"--fullscreen"}, "unknown argument '--fullscreen'"},
        {{"game"}, "unknown argument 'game'"},
        {{"-g"}, "unknown argument '-g'"},
        {{"--demo", "--game"}, "--demo and --game exclude each other"},
        {{"--game", "--game"}, "--game is given twice"},
        {{"--demo=yes"}, "--demo takes no value"},
        {{"--version=2"}, "--version takes no value"},
        {{"--game", "--world", "w.json"}, "--world names the demo's world and cannot go with --game"},
        {{"--world"}, "--world needs a value"},
        {{"--world="}, "--world needs a file name"},
        {{"--world", "a", "--world", "b"}, "--world is given twice"},
        {{"--renderer", "vulkan"}, "--renderer takes deferred or forward, not 'vulkan'"},
        {{"--renderer", "Forward"}, "--renderer takes deferred or forward, not 'Forward'"},
        {{"--size", "1280x720", "--size", "1x1"}, "--size is given twice"},
        {{"--frames", "0"}, "--frames takes a whole number from 1 to 1000000, not '0'"},
        {{"--frames", "1000001"}, "--frames takes a whole number from 1 to 1000000, not '1000001'"},
        {{"--frames=-3"}, "--frames takes a whole number from 1 to 1000000, not '-3'"},
        {{"--frames", "ten"}, "--frames takes a whole number from 1 to 1000000, not 'ten'"},
        {{"--frames", "2", "--frames", "3"}, "--frames is given twice"},
        {{"--save-frame", "a.png"}, "--save-frame needs --frames N: the frame saved is the last of them"},
        {{"--frames", "2", "--save-frame="}, "--save-frame needs a file name"},
        {{"--data"}, "--data needs a value"},
        {{"--data="}, "--data needs a folder"},
        {{"--data", "a", "--data=b"}, "--data is given twice"},
        {{"--view"}, "--view needs a value"},
        {{"--view="}, "--view needs a file name"},
        {{"--view", "a.obj", "--view", "b.obj"}, "--view is given twice"},
        {{"--view", "a.obj", "--game"},
         "--view shows one model and cannot go with --demo, --game or --world"},
        {{"--demo", "--view", "a.obj"},
         "--view shows one model and cannot go with --demo, --game or --world"},
        {{"--view", "a.obj", "--world", "w.json"},
         "--view shows one model and cannot go with --demo, --game or --world"},
        {{"--record"}, "--record needs a value"},
        {{"--replay="}, "--replay needs a file name"},
        {{"--record", "a", "--record", "b"}, "--record is given twice"},
        {{"--replay", "a", "--replay", "b"}, "--replay is given twice"},
        {{"--replay", "a", "--timedemo", "b"}, "--replay and --timedemo exclude each other"},
        {{"--timedemo", "a", "--replay", "a"}, "--replay and --timedemo exclude each other"},
        {{"--record", "a", "--replay", "b"},
         "--record cannot go with --replay: a replay is not recorded again"},
        {{"--timedemo", "b", "--record", "a"},
         "--record cannot go with --timedemo: a replay is not recorded again"},
        {{"--view", "m.obj", "--record", "r.run"},
         "--view shows one model, which has no run to record or replay"},
        {{"--frames", "30", "--replay", "r.run"},
         "--frames runs fixed frames of its own and cannot go with --record, --replay or --timedemo"},
        {{"--replay", "a", "--timedemo-csv", "f.csv"},
         "--timedemo-csv writes the frame times of a time demo: it needs --timedemo"},
        {{"--quality", "ultra"}, "--quality takes auto, high, medium or low, not 'ultra'"},
        {{"--quality", "High"}, "--quality takes auto, high, medium or low, not 'High'"},
        {{"--quality"}, "--quality needs a value"},
        {{"--quality=low", "--quality=low"}, "--quality is given twice"},
        {{"--target-fps", "0"},
         "--target-fps takes a whole number of frames per second from 1 to 1000, not '0'"},
        {{"--target-fps", "1001"},
         "--target-fps takes a whole number of frames per second from 1 to 1000, not '1001'"},
        {{"--target-fps", "29.97"},
         "--target-fps takes a whole number of frames per second from 1 to 1000, not '29.97'"},
        {{"--target-fps", "30", "--target-fps", "60"}, "--target-fps is given twice"},
    };
    for (const auto& c : cases)
    {
        CommandLine commandLine;
        std::string error;
        // Rows have no name, so the expected message identifies the failing one. A failure here
        // does not stop the loop, and every row is still checked.
        EXPECT_FALSE(parse(c.arguments, commandLine, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

// The limits are tight on both sides: 8193 is refused here, while "1x8192" is accepted in the
// table of overrides. Signs, blanks, fractions, a capital X and a third number are refused instead
// of being skipped or cut off. "08192x600" is refused too, although its number would be in range.
TEST(CommandLine, SizeIsTwoWholeNumbersFromOneTo8192AroundAnX)
{
    for (const char* size :
         {"1280", "1280x", "x720", "1280X720", "1280*720", "0x600", "800x0", "-800x600", "+800x600",
          "800x600x1", "800 x600", "800x600 ", "1.5x600", "8193x600", "800x99999", "08192x600", ""})
    {
        CommandLine commandLine;
        std::string error;
        EXPECT_FALSE(parse({"--size", size}, commandLine, error)) << size;
        // The message quotes the value exactly as given, so a trailing blank stays visible:
        // '800x600 '.
        EXPECT_EQ(error,
                  "--size takes WIDTHxHEIGHT in whole pixels from 1 to 8192, for example 1280x720, not '" +
                      std::string(size) + "'");
    }
}

} // namespace halvorn
