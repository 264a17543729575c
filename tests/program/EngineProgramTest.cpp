#include "halvorn/base/Version.h"
#include "program/ProgramRunner.h"
#include "support/XSession.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <lodepng.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace halvorn
{

// The real binary in a sandbox of its own: exit codes, log lines, the window it opens
// and what real key presses do to it.
class EngineProgramTest : public ProgramTest
{
protected:
    // The file stays in the sandbox after a run, so a loop over cases writes it again before
    // starting the next program.
    void writeStartup(const std::string& text) { m_box.writeFile("data/startup.ini", text); }

    // Before another run in the same sandbox: a run started in the same second writes
    // the same log file, and waiting for its "main loop started" must not find the last one.
    void removeLogs()
    {
        // The names come without their folder, so the sandbox path is put in front; the test
        // process itself does not work inside the sandbox.
        for (const std::string& name : m_box.listFolder("log"))
        {
            std::remove((m_box.path() + "/log/" + name).c_str());
        }
    }

    // Waits until the log holds the text; false after the timeout.
    bool waitForLog(const std::string& text, double seconds = 60.0)
    {
        // A steady clock keeps the timeout right when the system time is changed during the wait.
        const auto start = std::chrono::steady_clock::now();
        // The log is looked at before the clock, so a text that is already there returns true
        // without a sleep, even with a timeout of zero.
        while (m_box.logText().find(text) == std::string::npos)
        {
            if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds))
            {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
};

namespace
{
std::string windowGeometry(unsigned long window)
{
    std::string geometry;
    // The exit code is not looked at: callers search the returned text for a size, so a command
    // that printed nothing fails their check.
    runCommand({"xdotool", "getwindowgeometry", std::to_string(window)}, &geometry);
    return geometry;
}

// A startup failure leaves one log line naming what was wrong, and says it on stderr.
struct FailureCase
{
    const char* name;
    const char* startup; // null: no startup file
    // Changes to the child's environment. A value of std::nullopt takes the variable away, which
    // is different from setting it to an empty text.
    ProgramRun::Environment environment;
    const char* expectedInLog;
};

// The case without DISPLAY ends its expected text at "X11: " and so leaves the rest of GLFW's
// wording open. The case with :4711 spells that wording out, because it repeats the display name.
const FailureCase FailureCases[] = {
    {"missing world",
     "[mode]\ntype=demo\n[scene]\nfile=data/world/no_such_world.json\n",
     {},
     "data/world/no_such_world.json"},
    {"no display",
     nullptr,
     {{"DISPLAY", std::nullopt}},
     "[engine] window creation failed: no display could be opened; DISPLAY is not set (GLFW: X11: "},
    {"display not running",
     nullptr,
     {{"DISPLAY", ":4711"}},
     "[engine] window creation failed: no display could be opened; DISPLAY is \":4711\" (GLFW: X11: Failed "
     "to "
     "open display :4711)"},
};
} // namespace

TEST_F(EngineProgramTest, StartupFailuresExitWithCodeOneAndSayWhy)
{
    for (const FailureCase& c : FailureCases)
    {
        // With null nothing is written, and the run uses the startup file the sandbox holds at
        // that moment. Both display cases fail when the window is created, before a world matters
        // to them.
        if (c.startup != nullptr)
        {
            writeStartup(c.startup);
        }
        ProgramRun run(m_box.path(), c.environment);
        EXPECT_EQ(run.waitForExit(120.0), 1) << c.name;
        EXPECT_NE(m_box.logText().find(c.expectedInLog), std::string::npos) << c.name << "\n"
                                                                            << m_box.logText();
        // The same text is looked for in both places, because a user without access to the log
        // must still see the reason.
        EXPECT_NE(run.stderrText().find(c.expectedInLog), std::string::npos) << c.name << "\n"
                                                                             << run.stderrText();
    }
}

// A shader the renderers need that does not compile stops the start, and the message names
// the included file and the line in it where the fault is, whatever else it is part of.
TEST_F(EngineProgramTest, ShaderThatDoesNotCompileStopsTheStartNamingTheFileAndLine)
{
    const std::string include = "data/shader/include/lighting.glsl";
    std::string text = m_box.readFile(include);
    ASSERT_FALSE(text.empty());
    // The line number below is counted in newlines, so a last line without one would put the
    // result off by one.
    if (text.back() != '\n')
    {
        text += '\n';
    }
    const int faultLine = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 4;
    m_box.writeFile(include, text + "\nfloat brokenHelper()\n{\n    return undeclaredName;\n}\n");

    ProgramRun run(m_box.path());
    EXPECT_EQ(run.waitForExit(120.0), 1);
    const std::string located = "[graphics] " + include + ":" + std::to_string(faultLine) + ": ";
    std::istringstream lines(run.stderrText());
    std::string line;
    int naming = 0;
    while (std::getline(lines, line))
    {
        // rfind with position 0 tests for a prefix, so a line that merely mentions the file
        // further on is not counted.
        if (line.rfind(located, 0) == 0)
        {
            ++naming;
            EXPECT_NE(line.find("undeclaredName"), std::string::npos) << line;
        }
    }
    // More than one shader may include the file and report the same place, so the number of such
    // lines is left open above one.
    EXPECT_GE(naming, 1) << run.stderrText();
    EXPECT_NE(run.stderrText().find("did not build"), std::string::npos) << run.stderrText();
}

// Started where there is no data/, the program reads the source tree's (it was built
// beside it); a folder named with --data or HALVORN_DATA comes first, file by file, so a
// folder holding only a startup file and a world runs on the engine's shaders.
TEST_F(EngineProgramTest, DataIsReadFromTheNamedFolderThenTheWorkingDirectoryThenTheSourceTree)
{
    namespace fs = std::filesystem;
    ProgramSandbox own;
    own.writeFile("data/startup.ini", "[window]\nwidth=640\nheight=360\n[scene]\nfile=data/world/own.json\n");
    own.writeFile("data/world/own.json",
                  "{\"scene_objects\": [{\"mesh\": \"data/mesh/demo_cube.obj\", "
                  "\"material\": \"data/material/demo_crate.json\", \"position\": [0, 0, 5], \"rotation\": [0, 0, 0], "
                  "\"scale\": [1, 1, 1]}]}\n");
    const std::string ownData = fs::canonical(own.path()).string() + "/data";
    const std::string sourceData = fs::canonical(HALVORN_SOURCE_DIR).string() + "/data";
    const std::string missing = ownData + "/missing";
    const struct
    {
        const char* name;
        ProgramRun::Environment environment;
        std::vector<std::string> arguments;
        int exitCode;
        std::string expectedInLog;
        const char* geometry; // null: no window
    } cases[] = {
        {"nothing named", {}, {}, 0, "data from " + sourceData + "\n", "800x600"},
        {"--data",
         {},
         {"--data", own.path() + "/data"},
         0,
         "data from " + ownData + " and " + sourceData + ", in that order",
         "640x360"},
        {"HALVORN_DATA", {{"HALVORN_DATA", own.path() + "/data/"}}, {}, 0,
         "data from " + ownData + " and " + sourceData + ", in that order", "640x360"},
        {"--data naming no folder", {}, {"--data", missing}, 1, "[engine] --data " + missing + ": no such folder\n",
         nullptr},
    };
    for (const auto& c : cases)
    {
        ProgramSandbox elsewhere;
        elsewhere.makeFolder("log");
        ProgramRun run(elsewhere.path(), c.environment, c.arguments);
        if (c.geometry != nullptr)
        {
            ASSERT_TRUE(run.waitUntilRunning()) << c.name << run.stderrText();
            EXPECT_NE(windowGeometry(run.waitForWindow()).find(c.geometry), std::string::npos) << c.name;
            EXPECT_EQ(run.pressUntilExit("Escape", 60.0), c.exitCode) << c.name << run.stderrText();
        }
        else
        {
            EXPECT_EQ(run.waitForExit(60.0), c.exitCode) << c.name;
            EXPECT_EQ(run.stderrText(), c.expectedInLog) << c.name;
        }
        EXPECT_NE(elsewhere.logText().find(c.expectedInLog), std::string::npos) << c.name << elsewhere.logText();
    }
}

// A file in no data folder is refused naming each place it was looked for.
TEST_F(EngineProgramTest, AFileInNoDataFolderNamesEveryPlaceLooked)
{
    namespace fs = std::filesystem;
    const std::string here = fs::canonical(m_box.path()).string() + "/data/world/absent.json";
    const std::string source = fs::canonical(HALVORN_SOURCE_DIR).string() + "/data/world/absent.json";
    ProgramRun run(m_box.path(), {}, {"--world", "data/world/absent.json"});
    EXPECT_EQ(run.waitForExit(120.0), 1);
    const std::string line = "cannot load world data/world/absent.json: cannot be opened (No such file or "
                             "directory); looked for it in " + here + " and " + source;
    EXPECT_NE(run.stderrText().find(line), std::string::npos) << run.stderrText();
}

TEST_F(EngineProgramTest, AnUnreadableDataFolderIsNamedItself)
{
    // Used to be blamed on the first file the program tried, geometry_pass.ini. Root reads
    // anything, so the program runs as nobody (and without a display: only the start's
    // first lines matter).
    ProgramSandbox box;
    box.makeFolder("data");
    box.writeFile("data/startup.ini", "[mode]\ntype=demo\n");
    ASSERT_EQ(chmod(box.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod((box.path() + "/data").c_str(), 0), 0);
    const struct
    {
        const char* name;
        const char* option;
        std::string firstLine;
    } cases[] = {
        // Passed over for the next data folder, with a word.
        {"the working directory's", "",
         "[engine] " + box.path() + "/data (working directory) cannot be read (Permission denied); passed over\n"},
        // Asked for by name: the start ends.
        {"named with --data", " --data data",
         "[engine] --data data: cannot be read (Permission denied)\n"},
    };
    for (const auto& c : cases)
    {
        std::string output;
        const int code = runCommand({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "sh", "-c",
                                     "cd '" + box.path() + "' && DISPLAY= exec '" + HALVORN_BINARY + "'" +
                                         c.option + " 2>&1"},
                                    &output, 60.0);
        if (code == -1 || output.find("setpriv:") != std::string::npos)
        {
            chmod((box.path() + "/data").c_str(), 0755);
            GTEST_SKIP() << "cannot run the program as another user here: " << output;
        }
        EXPECT_EQ(code, 1) << c.name << ": " << output;
        EXPECT_EQ(output.substr(0, c.firstLine.size()), c.firstLine) << c.name << ": " << output;
        EXPECT_EQ(output.find("geometry_pass"), std::string::npos) << c.name << ": " << output;
    }
    chmod((box.path() + "/data").c_str(), 0755);
}

TEST_F(EngineProgramTest, DriverWithoutOpenGl43EndsWithCodeOne)
{
    // Mesa then refuses the 4.3 core context the window asks for.
    ProgramRun run(m_box.path(), {{"MESA_GL_VERSION_OVERRIDE", "3.3"}});
    EXPECT_EQ(run.waitForExit(120.0), 1) << run.stderrText();
    EXPECT_NE(
        m_box.logText().find("[engine] window creation failed: no 800x600 window with an OpenGL 4.3 core "
                             "context could be opened (GLFW: "),
        std::string::npos)
        << m_box.logText();
}

TEST_F(EngineProgramTest, OnlyTheExactModeNameSelectsDemoMode)
{
    // The mode name is compared with its case, so "Demo" ends in game mode. The line with blanks
    // is dropped as a whole, and the demo mode that follows shows what applies when no mode is
    // set.
    struct Case
    {
        const char* startup;
        const char* expectedInLog;
        const char* warning; // on stderr and in the log
    } cases[] = {{"[mode]\ntype=demo\n", "[engine] demo mode with data/world/test_1.json", nullptr},
                 {"[mode]\ntype=Demo\n", "[engine] game mode", nullptr},
                 {"[mode]\ntype = game\n", "[engine] demo mode",
                  "[settings] data/startup.ini line 2: 'type = game' is ignored: keys take no blanks around "
                  "'='; expected 'type=game'\n"},
                 {"[mode]\ntype=game\n", "[engine] game mode", nullptr}};
    for (const Case& c : cases)
    {
        writeStartup(c.startup);
        removeLogs();
        ProgramRun run(m_box.path());
        EXPECT_EQ(run.pressUntilExit("Escape", 60.0), 0) << c.startup << run.stderrText();
        EXPECT_NE(m_box.logText().find(c.expectedInLog), std::string::npos) << c.startup << m_box.logText();
        // Null means that no warning is expected from this case; it does not check that stderr is
        // empty.
        if (c.warning != nullptr)
        {
            EXPECT_NE(run.stderrText().find(c.warning), std::string::npos) << run.stderrText();
            EXPECT_NE(m_box.logText().find(c.warning), std::string::npos) << m_box.logText();
        }
    }
}

TEST_F(EngineProgramTest, RunsWithoutLogFolderAndEndsOnEscape)
{
    ProgramSandbox bare;
    bare.linkSourceData();
    ProgramRun run(bare.path());
    // Waiting for the window first makes sure the program is past its start when the log folder is
    // looked at.
    ASSERT_NE(run.waitForWindow(), 0u) << run.stderrText();
    // The program must run on without a log and not fill a folder of its own making.
    EXPECT_TRUE(bare.listFolder("log").empty());
    EXPECT_EQ(run.pressUntilExit("Escape", 60.0), 0) << run.stderrText();
}

TEST_F(EngineProgramTest, WindowFollowsStartupSettingsAndLogIsNamedByStartTime)
{
    writeStartup("[window]\nwidth=640\nheight=360\ntitle=Halvorn program test\n[renderer]\ntype=forward\n");
    ProgramRun run(m_box.path());
    // The window is searched by its title, so finding it already proves that the title setting was
    // used.
    const unsigned long window = findWindowByName("Halvorn program test", 60.0);
    ASSERT_NE(window, 0u) << run.stderrText();
    EXPECT_NE(windowGeometry(window).find("640x360"), std::string::npos) << windowGeometry(window);

    const auto logs = m_box.listFolder("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].size(), std::string("20150612093005.log").size()) << logs[0];
    // The first character that is no digit stands at index 14: 14 digits of start time come before
    // ".log", 18 characters in total.
    EXPECT_EQ(logs[0].find_first_not_of("0123456789"), 14u) << logs[0];

    EXPECT_EQ(run.pressUntilExit("Escape", 60.0), 0) << run.stderrText();
}

TEST_F(EngineProgramTest, ArgumentsOverrideTheStartupFile)
{
    const struct
    {
        const char* startup;
        std::vector<std::string> arguments;
        std::vector<std::string> expectedInLog;
        const char* geometry;
    } cases[] = {
        {"[mode]\ntype=demo\n[window]\nwidth=800\nheight=600\n[renderer]\ntype=deferred\n",
         {"--game", "--size", "640x360", "--renderer", "forward"},
         {"[engine] starting with a 640x360 window and the forward renderer", "[engine] game mode",
          "[engine] quality auto, holding 30 frames per second"},
         "640x360"},
        {"[mode]\ntype=game\n[renderer]\ntype=forward\n",
         {"--demo", "--renderer=deferred"},
         {"[engine] starting with a 800x600 window and the deferred renderer",
          "[engine] demo mode with data/world/test_1.json"},
         "800x600"},
        {"[mode]\ntype=game\n",
         {"--world", "data/world/lose.json"},
         {"[engine] demo mode with data/world/lose.json"},
         "800x600"},
        {"[quality]\nlevel=medium\ntarget_fps=20\n",
         {"--quality", "low"},
         {"[engine] quality low, kept"},
         "800x600"},
        {"[quality]\nlevel=low\n",
         {"--target-fps", "45", "--quality=auto"},
         {"[engine] quality auto, holding 45 frames per second"},
         "800x600"},
    };
    for (const auto& c : cases)
    {
        writeStartup(c.startup);
        for (const std::string& name : m_box.listFolder("log"))
        {
            std::remove((m_box.path() + "/log/" + name).c_str());
        }
        ProgramRun run(m_box.path(), {}, c.arguments);
        ASSERT_TRUE(run.waitUntilRunning()) << c.arguments[0] << run.stderrText();
        EXPECT_NE(windowGeometry(run.waitForWindow()).find(c.geometry), std::string::npos) << c.arguments[0];
        for (const std::string& line : c.expectedInLog)
        {
            EXPECT_NE(m_box.logText().find(line), std::string::npos) << line << "\n" << m_box.logText();
        }
        EXPECT_EQ(run.pressUntilExit("Escape", 60.0), 0) << run.stderrText();
    }
}

TEST_F(EngineProgramTest, HelpOrABadArgumentPrintsTheUsageWithoutOpeningAWindow)
{
    const std::string usage = "usage: halvorn [--demo | --game | --view FILE] [--world FILE] "
                              "[--renderer deferred|forward] [--size WIDTHxHEIGHT] "
                              "[--quality auto|high|medium|low] [--target-fps N] [--data DIR] "
                              "[--frames N [--save-frame FILE]] [--help] [--version]\n";
    const struct
    {
        std::vector<std::string> arguments;
        int exitCode;
        const char* firstStderrLine; // null: the usage goes to stdout, nothing to stderr
    } cases[] = {
        {{"--help"}, 0, nullptr},
        {{"--bogus"}, 2, "halvorn: unknown argument '--bogus'\n"},
        {{"--size", "big"},
         2,
         "halvorn: --size takes WIDTHxHEIGHT in whole pixels from 1 to 8192, for example 1280x720, not "
         "'big'\n"},
        {{"--renderer"}, 2, "halvorn: --renderer needs a value\n"},
        // An argument could clear or retitle the terminal: its control characters are escaped.
        {{"--bogus\x1b[2J\x1b]0;owned\x07"}, 2, "halvorn: unknown argument '--bogus\\x1b[2J\\x1b]0;owned\\x07'\n"},
        {{"--world", "a\nb.json", "--size", "1\r"},
         2,
         "halvorn: --size takes WIDTHxHEIGHT in whole pixels from 1 to 8192, for example 1280x720, not "
         "'1\\r'\n"},
        {{"--quality", "best"}, 2, "halvorn: --quality takes auto, high, medium or low, not 'best'\n"},
    };
    for (const auto& c : cases)
    {
        ProgramRun run(m_box.path(), {}, c.arguments);
        EXPECT_EQ(run.waitForExit(30.0), c.exitCode) << c.arguments[0];
        const std::string shown = c.firstStderrLine != nullptr ? run.stderrText() : run.stdoutText();
        const std::string silent = c.firstStderrLine != nullptr ? run.stdoutText() : run.stderrText();
        const std::string first = c.firstStderrLine != nullptr ? c.firstStderrLine : "";
        EXPECT_EQ(shown.substr(0, first.size() + usage.size()), first + usage) << c.arguments[0];
        EXPECT_EQ(silent, "") << c.arguments[0];
        EXPECT_TRUE(m_box.listFolder("log").empty()) << c.arguments[0];
    }
}

// --frames runs in fixed steps and at a kept quality level, so the same count gives the
// same frame whatever the machine's speed; the last frame is saved before it is shown, and a frame that cannot be
// saved ends the run with code 1.
TEST_F(EngineProgramTest, FramesRunInFixedStepsAndTheLastFrameIsSavedAsDrawn)
{
    std::vector<unsigned char> first;
    for (int run = 0; run < 2; ++run)
    {
        removeLogs();
        const std::string name = "frame_" + std::to_string(run) + ".png";
        ProgramRun program(m_box.path(), {}, {"--frames", "12", "--save-frame", name, "--size", "320x200"});
        EXPECT_EQ(program.waitForExit(120.0), 0) << program.stderrText();
        EXPECT_NE(m_box.logText().find("[engine] frame 12 saved as " + name), std::string::npos) << m_box.logText();
        EXPECT_NE(m_box.logText().find("[engine] main loop ended: 12 frames drawn"), std::string::npos);
        // The governor would choose a scale by how long the frames took.
        EXPECT_NE(m_box.logText().find("[engine] quality high, kept for the fixed frames of --frames"),
                  std::string::npos);
        std::vector<unsigned char> pixels;
        unsigned width = 0;
        unsigned height = 0;
        ASSERT_EQ(lodepng::decode(pixels, width, height, m_box.path() + "/" + name), 0u);
        EXPECT_EQ(width, 320u);
        EXPECT_EQ(height, 200u);
        EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [](unsigned char c) { return c > 40; }), 1000)
            << "the frame is black";
        if (run == 0)
        {
            first = pixels;
        }
        else
        {
            EXPECT_TRUE(pixels == first) << "two runs of 12 frames drew different frames";
        }
    }

    removeLogs();
    ProgramRun unsaved(m_box.path(), {}, {"--frames", "2", "--save-frame", "no/such/folder/frame.png"});
    EXPECT_EQ(unsaved.waitForExit(120.0), 1);
    EXPECT_NE(unsaved.stderrText().find("[engine] frame 2 could not be saved as no/such/folder/frame.png: "),
              std::string::npos)
        << unsaved.stderrText();
}

// The version is the project's, three numbers, alone on standard output; nothing is opened.
TEST_F(EngineProgramTest, VersionPrintsTheEnginesVersionAndExits)
{
    ProgramRun run(m_box.path(), {{"DISPLAY", std::nullopt}}, {"--version"});
    EXPECT_EQ(run.waitForExit(30.0), 0);
    EXPECT_EQ(run.stdoutText(), std::string("halvorn ") + VersionString + "\n");
    EXPECT_EQ(std::to_string(VersionMajor) + "." + std::to_string(VersionMinor) + "." +
                  std::to_string(VersionPatch),
              VersionString);
    EXPECT_EQ(run.stderrText(), "");
    EXPECT_TRUE(m_box.listFolder("log").empty());
}

namespace
{
// Share of pixels for which `counts(r, g, b)` holds; 0 when the file does not decode as
// 800 x 600.
template <typename Predicate> double shareOf(const std::string& png, Predicate counts)
{
    std::vector<unsigned char> pixels;
    unsigned width = 0;
    unsigned height = 0;
    // A wrong size counts as 0 like a broken file, so a share is always taken of 800 * 600 =
    // 480000 pixels and the division has no zero case.
    if (lodepng::decode(pixels, width, height, png) != 0 || width != 800 || height != 600)
    {
        return 0.0;
    }
    std::size_t counted = 0;
    // Four bytes a pixel; i + 3 keeps the blue and alpha bytes of the last pixel inside the
    // vector. Alpha is not passed on.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
    {
        counted += counts(pixels[i], pixels[i + 1], pixels[i + 2]) ? 1 : 0;
    }
    return static_cast<double>(counted) / (width * height);
}

// Not near black.
double litShare(const std::string& png)
{
    // The sum runs from 0 to 765, so a pixel of (10, 10, 10) still counts as dark and (11, 10, 10)
    // as lit.
    return shareOf(png, [](int r, int g, int b) { return r + g + b > 30; });
}

// The forward renderer's clear colour, grey 153.
double clearGreyShare(const std::string& png)
{
    // The channels arrive as int, so the differences can go below zero before std::abs. Each
    // channel may be off by 2 from rounding.
    return shareOf(png, [](int r, int g, int b)
                   { return std::abs(r - 153) <= 2 && std::abs(g - 153) <= 2 && std::abs(b - 153) <= 2; });
}
} // namespace

TEST_F(EngineProgramTest, F12SavesTheFrameAsDrawnAndF3SwitchesToWireframe)
{
    ProgramRun run(m_box.path());
    ASSERT_TRUE(run.waitUntilRunning()) << run.stderrText();
    const std::string filled = run.saveScreenshot();
    ASSERT_FALSE(filled.empty()) << run.stderrText();
    // The demo world fills most of the view.
    const double filledShare = litShare(filled);
    EXPECT_GT(filledShare, 0.5) << filled;

    // Lines leave most of what was surface showing the forward renderer's clear colour.
    ASSERT_TRUE(run.pressHotKey("F3", "F3: wireframe on")) << run.stderrText();
    const std::string lines = run.saveScreenshot();
    ASSERT_FALSE(lines.empty());
    const double background = clearGreyShare(lines);
    // At most 70 percent of the formerly lit area may still be covered: with a filled share of 0.9
    // the background has to exceed 1 - 0.63 = 0.37. Tying the limit to the filled picture keeps it
    // valid when the world covers more or less of the view.
    EXPECT_GT(background, 1.0 - 0.7 * filledShare) << lines;
    // An upper limit too, since a frame with nothing drawn would pass the check above.
    EXPECT_LT(background, 0.99) << lines << ": lines are drawn";
    EXPECT_LT(clearGreyShare(filled), 0.1) << filled;
    EXPECT_EQ(run.pressUntilExit("Escape", 60.0), 0) << run.stderrText();
}

TEST_F(EngineProgramTest, QuickTapsAndHeldTogglesActOncePerPress)
{
    // The shipped demo world with one rasteriser thread: frames of hundreds of
    // milliseconds, so a tap of 15 ms nearly always starts and ends between two frames.
    ProgramRun run(m_box.path(), {{"LP_NUM_THREADS", "1"}});
    ASSERT_TRUE(run.waitUntilRunning()) << run.stderrText();
    // Held for 0.4 s, longer than the 0.3 s a held key used to repeat after.
    ASSERT_TRUE(run.holdKey("F2", 0.4));
    // Frames are slow here, so the log line can come well after the key is released and has to be
    // waited for.
    EXPECT_TRUE(waitForLog("hot key F2: debug info on")) << m_box.logText();
    ASSERT_TRUE(run.holdKey("F9", 0.015));
    EXPECT_TRUE(waitForLog("hot key F9: overlay blending off")) << m_box.logText();
    ASSERT_TRUE(run.holdKey("Escape", 0.015));
    EXPECT_EQ(run.waitForExit(30.0), 0) << run.stderrText();
    const std::string log = m_box.logText();
    // A second "off" line would mean that the long hold had toggled twice. It is checked after the
    // exit, when no further line can follow.
    EXPECT_EQ(log.find("hot key F2: debug info off"), std::string::npos) << log;
    EXPECT_NE(log.find("main loop ended: Escape pressed"), std::string::npos) << log;
}

TEST_F(EngineProgramTest, HeldHotKeyRepeatsAboutEveryThirdOfASecond)
{
    ProgramRun run(m_box.path());
    ASSERT_NE(run.waitForWindow(), 0u);
    // Wait for the first frames so the key is seen from its press on.
    ASSERT_FALSE(run.saveScreenshot().empty());
    const std::size_t before = m_box.listFolder("screenshots").size();
    // Held for 3 s: fires at once and then every 0.3 s of frame time, never per frame. The
    // hold spans several frames even where a frame takes most of a second (a sanitizer build
    // on loaded cores), so that the repeat is seen at all.
    ASSERT_TRUE(run.holdKey("F12", 3.0));
    EXPECT_EQ(run.pressUntilExit("Escape", 60.0), 0) << run.stderrText();
    const std::size_t shots = m_box.listFolder("screenshots").size() - before;
    EXPECT_GE(shots, 2u);
    EXPECT_LE(shots, 14u);
}

TEST_F(EngineProgramTest, WindowSizesOutsideTheLimitsKeepTheDefault)
{
    // Each used to end the program: an assertion in GLFW, a heap overflow in libX11, an
    // Xlib fatal error, or a silent black window of gigabytes. Each is said at its line.
    struct Case
    {
        const char* startup;
        const char* geometry;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"[window]\nwidth=-5\nheight=100000\n",
         "800x600",
         {"[settings] data/startup.ini line 2: 'width=-5' is outside 1 to 8192, so 800 is used",
          "[settings] data/startup.ini line 3: 'height=100000' is outside 1 to 8192, so 600 is used"}},
        {"[window]\nwidth=2147483647\nheight=0\n",
         "800x600",
         {"[settings] data/startup.ini line 2: 'width=2147483647' is outside 1 to 8192, so 800 is used",
          "[settings] data/startup.ini line 3: 'height=0' is outside 1 to 8192, so 600 is used"}},
        {"[window]\nwidth=17000\nheight=100\n",
         "800x100",
         {"[settings] data/startup.ini line 2: 'width=17000' is outside 1 to 8192, so 800 is used"}},
        {"[window]\nwidth=16384\nheight=16384\n",
         "800x600",
         {"[settings] data/startup.ini line 2: 'width=16384' is outside 1 to 8192, so 800 is used",
          "[settings] data/startup.ini line 3: 'height=16384' is outside 1 to 8192, so 600 is used"}},
    };
    for (const Case& c : cases)
    {
        writeStartup(c.startup);
        removeLogs();
        ProgramRun run(m_box.path());
        const unsigned long window = run.waitForWindow();
        ASSERT_NE(window, 0u) << c.startup << run.stderrText();
        std::string geometry;
        ASSERT_EQ(runCommand({"xdotool", "getwindowgeometry", std::to_string(window)}, &geometry), 0);
        EXPECT_NE(geometry.find(c.geometry), std::string::npos) << c.startup << geometry;
        EXPECT_EQ(run.pressUntilExit("Escape", 60.0), 0) << c.startup << run.stderrText();
        for (const std::string& warning : c.warnings)
        {
            EXPECT_NE(m_box.logText().find(warning), std::string::npos) << warning << "\n" << m_box.logText();
            EXPECT_NE(run.stderrText().find(warning), std::string::npos) << warning << "\n"
                                                                         << run.stderrText();
        }
    }
}

TEST_F(EngineProgramTest, VeryLongTitleIsCut)
{
    // 1 << 20 is 1048576 bytes, the number the log line below has to name.
    writeStartup("[window]\ntitle=" + std::string(1 << 20, 'T') + "\n");
    ProgramRun run(m_box.path());
    // The search uses the 256 characters that should be left; the log line confirms where the cut
    // was made.
    const unsigned long window = findWindowByName(std::string(256, 'T'), 60.0);
    EXPECT_NE(window, 0u) << run.stderrText();
    EXPECT_EQ(run.pressUntilExit("Escape", 60.0), 0) << run.stderrText();
    EXPECT_NE(m_box.logText().find("[settings] window title of 1048576 bytes cut to its first 256"),
              std::string::npos)
        << m_box.logText();
}

TEST_F(EngineProgramTest, WorldThatIsNoRegularFileEndsTheStartAtOnce)
{
    // A FIFO used to hang the program before its first frame (Escape ignored), and
    // /dev/zero to grow its memory by hundreds of megabytes a second.
    m_box.makeFolder("data/world");
    // Opening a FIFO for reading blocks until a writer appears, and none does here, so the kind of
    // file has to be found out before it is opened in the ordinary way.
    ASSERT_EQ(mkfifo((m_box.path() + "/data/world/fifo.json").c_str(), 0600), 0);
    // The link has an ordinary name but leads to a device that never reaches an end, so the check
    // has to follow links to their target.
    ASSERT_EQ(symlink("/dev/zero", (m_box.path() + "/data/world/zero.json").c_str()), 0);
    const std::pair<const char*, const char*> cases[] = {
        {"data/world/fifo.json", "is a FIFO, not a regular file"},
        {"data/world/zero.json", "is a character device, not a regular file"},
    };
    for (const auto& [world, reason] : cases)
    {
        writeStartup(std::string("[scene]\nfile=") + world + "\n");
        removeLogs();
        ProgramRun run(m_box.path());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(run.waitForExit(60.0), 1) << world << run.stderrText();
        // The time is printed for the reader of the test output and not compared; the limit that
        // counts is the 60 s of waitForExit.
        std::printf("%s: ended %.2f s after the start\n", world,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        const std::string line = std::string("cannot load world ") + world + ": " + reason;
        EXPECT_NE(m_box.logText().find(line), std::string::npos) << m_box.logText();
        EXPECT_NE(run.stderrText().find(line), std::string::npos) << run.stderrText();
    }
}

TEST_F(EngineProgramTest, SignalsEndTheLoopWithTheReasonLogged)
{
    // SIGHUP (the terminal closed) and SIGQUIT used to end the run without a word.
    const std::pair<int, const char*> cases[] = {
        {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}};
    for (const auto& [signal, name] : cases)
    {
        removeLogs();
        ProgramRun run(m_box.path());
        ASSERT_TRUE(run.waitUntilRunning()) << run.stderrText();
        ASSERT_EQ(kill(run.pid(), signal), 0);
        EXPECT_EQ(run.waitForExit(30.0), 0) << name << run.stderrText();
        EXPECT_NE(m_box.logText().find(std::string("main loop ended: ") + name + " received"),
                  std::string::npos)
            << m_box.logText();
    }
}

TEST_F(EngineProgramTest, ASignalDuringTheStartEndsItWithALine)
{
    // Sent as soon as the log is open, well before the shaders and the world are loaded: the
    // start ends at its next step, as the loop would after a frame.
    const std::pair<int, const char*> cases[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
    for (const auto& [signal, name] : cases)
    {
        removeLogs();
        ProgramRun run(m_box.path());
        ASSERT_TRUE(waitForLog("[engine] starting with a")) << run.stderrText();
        ASSERT_EQ(kill(run.pid(), signal), 0);
        EXPECT_EQ(run.waitForExit(60.0), 0) << name << run.stderrText();
        const std::string log = m_box.logText();
        EXPECT_NE(log.find(std::string("[engine] start stopped: ") + name + " received"), std::string::npos)
            << log;
        EXPECT_EQ(log.find("main loop started"), std::string::npos) << log;
    }
}

TEST_F(EngineProgramTest, ALongFrameIsLeftUndrawnWhenTheRunIsToEnd)
{
    // In a large window a deferred frame takes seconds, and a signal or Escape used to wait
    // for its end (12 s at 8192 x 8192). The frame in progress is now left at its next pass.
    // At 2048 x 2048 the sanitizer build's frames take long enough to be caught in one.
    enum class EEnd
    {
        Signal,
        EscapeHeld,
        // Down and up at once, as a quick finger gives it: it was seen only by the frame
        // after, once the frame in progress had been drawn to its end.
        EscapeTapped,
    };
    const struct
    {
        const char* name;
        EEnd end;
        const char* line;
    } cases[] = {
        {"SIGTERM", EEnd::Signal, "main loop ended: SIGTERM received (the frame in progress was left undrawn)"},
        {"Escape held", EEnd::EscapeHeld, "main loop ended: Escape pressed (the frame in progress was left undrawn)"},
        {"Escape tapped", EEnd::EscapeTapped,
         "main loop ended: Escape pressed (the frame in progress was left undrawn)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        removeLogs();
        ProgramRun run(m_box.path(), {}, {"--size", "2048x2048"});
        ASSERT_TRUE(run.waitUntilRunning()) << run.stderrText();
        if (c.end == EEnd::EscapeTapped)
        {
            ASSERT_TRUE(pressKey(run.waitForWindow(), "Escape"));
            EXPECT_EQ(run.waitForExit(60.0), 0) << run.stderrText();
        }
        else if (c.end == EEnd::Signal)
        {
            // A key tapped in the middle of a long frame still acts, once, in the next.
            ASSERT_TRUE(run.tapKey("F2"));
            EXPECT_TRUE(waitForLog("hot key F2: debug info on")) << m_box.logText();
            ASSERT_EQ(kill(run.pid(), SIGTERM), 0);
            EXPECT_EQ(run.waitForExit(60.0), 0) << run.stderrText();
        }
        else
        {
            EXPECT_EQ(run.pressUntilExit("Escape", 60.0), 0) << run.stderrText();
        }
        const std::string log = m_box.logText();
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        EXPECT_EQ(log.find("hot key F2: debug info on"), log.rfind("hot key F2: debug info on")) << log;
    }
}

TEST_F(EngineProgramTest, WindowClosedByAnotherProgramIsLoggedBeforeExitCodeOne)
{
    // windowclose destroys the window under the program; windowkill cuts its connection.
    const std::pair<const char*, const char*> cases[] = {
        {"windowclose", "[window] X server error"},
        {"windowkill", "[window] connection to the X server lost"},
    };
    // The two commands reach the program differently, as an error reply from the X server and as a
    // lost connection, so each has its own log line.
    for (const auto& [command, line] : cases)
    {
        removeLogs();
        ProgramRun run(m_box.path());
        ASSERT_TRUE(run.waitUntilRunning()) << run.stderrText();
        const unsigned long window = run.waitForWindow();
        ASSERT_EQ(runCommand({"xdotool", command, std::to_string(window)}), 0) << command;
        // Unlike a signal or Escape, losing the window is a failure and gives code 1.
        EXPECT_EQ(run.waitForExit(30.0), 1) << command << run.stderrText();
        EXPECT_NE(m_box.logText().find(line), std::string::npos) << command << "\n" << m_box.logText();
    }
}

TEST_F(EngineProgramTest, ResizeBeyondTheRenderTargetLimitDrawsOnAndSaysSoOnce)
{
    ProgramRun run(m_box.path());
    ASSERT_TRUE(run.waitUntilRunning()) << run.stderrText();
    const unsigned long window = run.waitForWindow();
    ASSERT_EQ(runCommand({"xdotool", "windowsize", std::to_string(window), "17000", "100"}), 0);
    const std::string line = "[graphics] window 17000 x 100 is larger than render targets may be";
    // Waits 200 * 50 ms, so about 10 s, and then goes on without a verdict; whether the line came
    // is checked at the end. The second resize must wait for it, or the first size might never be
    // seen.
    for (int i = 0; i < 200 && m_box.logText().find(line) == std::string::npos; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(runCommand({"xdotool", "windowsize", std::to_string(window), "16000", "120"}), 0);
    // Gives the program time to draw at the second size before Escape ends it; otherwise a
    // repeated message could be missed.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(run.pressUntilExit("Escape", 60.0), 0) << run.stderrText();
    const std::string log = m_box.logText();
    // The sides are limited separately: 17000 becomes 8192, while the height of 100 stays.
    EXPECT_NE(log.find(line + " (8192 pixels a side); drawing at 8192 x 100"), std::string::npos) << log;
    // Still beyond after the second resize: not said again.
    EXPECT_EQ(log.find("is larger than render targets"), log.rfind("is larger than render targets")) << log;
}

} // namespace halvorn
