#include "program/ProgramRunner.h"
#include "support/XSession.h"

#include <gtest/gtest.h>
#include <lodepng.h>
#include <string>

// The real binary in a sandbox of its own: exit codes, log lines, the window it opens
// and what real key presses do to it.
class EngineProgramTest : public ProgramTest
{
protected:
    void writeStartup(const std::string& text) { m_box.writeFile("data/startup.ini", text); }
};

namespace
{
// A startup failure leaves one log line naming what was wrong, and says it on stderr.
struct FailureCase
{
    const char* name;
    const char* startup;
    const char* expectedInLog;
};

const FailureCase FailureCases[] = {
    {"missing world", "[mode]\ntype=demo\n[scene]\nfile=data/world/no_such_world.json\n",
     "data/world/no_such_world.json"},
    {"zero-sized window", "[window]\nwidth=0\nheight=0\n", "window creation failed: no 0x0 window"},
};
} // namespace

TEST_F(EngineProgramTest, StartupFailuresExitWithCodeOneAndSayWhy)
{
    for (const FailureCase& c : FailureCases)
    {
        writeStartup(c.startup);
        ProgramRun run(m_box.path());
        EXPECT_EQ(run.waitForExit(120.0), 1) << c.name;
        EXPECT_NE(m_box.logText().find(c.expectedInLog), std::string::npos) << c.name << "\n"
                                                                            << m_box.logText();
        EXPECT_NE(run.stderrText().find(c.expectedInLog), std::string::npos) << c.name << "\n"
                                                                             << run.stderrText();
    }
}

TEST_F(EngineProgramTest, DriverWithoutOpenGl43EndsWithCodeOne)
{
    // Mesa then refuses the 4.3 core context the window asks for.
    ProgramRun run(m_box.path(), {{"MESA_GL_VERSION_OVERRIDE", "3.3"}});
    EXPECT_EQ(run.waitForExit(120.0), 1) << run.stderrText();
    EXPECT_NE(m_box.logText().find("[engine] window creation failed"), std::string::npos) << m_box.logText();
}

TEST_F(EngineProgramTest, OnlyTheExactModeNameSelectsDemoMode)
{
    struct Case
    {
        const char* startup;
        const char* expectedInLog;
    } cases[] = {{"[mode]\ntype=demo\n", "[engine] demo mode with data/world/test_1.json"},
                 {"[mode]\ntype=Demo\n", "[engine] game mode"},
                 {"[mode]\ntype = demo\n", "[engine] demo mode"},
                 {"[mode]\ntype=game\n", "[engine] game mode"}};
    for (const Case& c : cases)
    {
        writeStartup(c.startup);
        for (const std::string& name : m_box.listFolder("log"))
        {
            std::remove((m_box.path() + "/log/" + name).c_str());
        }
        ProgramRun run(m_box.path());
        EXPECT_EQ(run.pressUntilExit("Escape", 60.0), 0) << c.startup << run.stderrText();
        EXPECT_NE(m_box.logText().find(c.expectedInLog), std::string::npos) << c.startup << m_box.logText();
    }
}

TEST_F(EngineProgramTest, RunsWithoutLogFolderAndEndsOnEscape)
{
    ProgramSandbox bare;
    bare.linkSourceData();
    ProgramRun run(bare.path());
    ASSERT_NE(run.waitForWindow(), 0u) << run.stderrText();
    EXPECT_TRUE(bare.listFolder("log").empty());
    EXPECT_EQ(run.pressUntilExit("Escape", 60.0), 0) << run.stderrText();
}

TEST_F(EngineProgramTest, WindowFollowsStartupSettingsAndLogIsNamedByStartTime)
{
    writeStartup("[window]\nwidth=640\nheight=360\ntitle=Halvorn program test\n[renderer]\ntype=forward\n");
    ProgramRun run(m_box.path());
    const unsigned long window = findWindowByName("Halvorn program test", 60.0);
    ASSERT_NE(window, 0u) << run.stderrText();
    std::string geometry;
    ASSERT_EQ(runCommand({"xdotool", "getwindowgeometry", std::to_string(window)}, &geometry), 0);
    EXPECT_NE(geometry.find("640x360"), std::string::npos) << geometry;

    const auto logs = m_box.listFolder("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].size(), std::string("20150612093005.log").size()) << logs[0];
    EXPECT_EQ(logs[0].find_first_not_of("0123456789"), 14u) << logs[0];

    EXPECT_EQ(run.pressUntilExit("Escape", 60.0), 0) << run.stderrText();
}

namespace
{
// Share of pixels that are not near black; 0 when the file does not decode as 800 x 600.
double litShare(const std::string& png)
{
    std::vector<unsigned char> pixels;
    unsigned width = 0;
    unsigned height = 0;
    if (lodepng::decode(pixels, width, height, png) != 0 || width != 800 || height != 600)
    {
        return 0.0;
    }
    std::size_t lit = 0;
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
    {
        lit += pixels[i] + pixels[i + 1] + pixels[i + 2] > 30 ? 1 : 0;
    }
    return static_cast<double>(lit) / (width * height);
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

    // Lines leave most of what was surface showing the black clear colour.
    ASSERT_TRUE(run.pressHotKey("F3", "F3: wireframe toggled")) << run.stderrText();
    const std::string lines = run.saveScreenshot();
    ASSERT_FALSE(lines.empty());
    const double lineShare = litShare(lines);
    EXPECT_GT(lineShare, 0.0) << lines;
    EXPECT_LT(lineShare, filledShare * 0.7) << lines;
    EXPECT_EQ(run.pressUntilExit("Escape", 60.0), 0) << run.stderrText();
}

TEST_F(EngineProgramTest, HeldHotKeyRepeatsAboutEveryThirdOfASecond)
{
    ProgramRun run(m_box.path());
    ASSERT_NE(run.waitForWindow(), 0u);
    // Wait for the first frames so the key is seen from its press on.
    ASSERT_FALSE(run.saveScreenshot().empty());
    const std::size_t before = m_box.listFolder("screenshots").size();
    ASSERT_TRUE(run.holdKey("F12", 1.5));
    EXPECT_EQ(run.pressUntilExit("Escape", 60.0), 0) << run.stderrText();
    // Held for 1.5 s: fires at once and then every 0.3 s of frame time, never per frame.
    const std::size_t shots = m_box.listFolder("screenshots").size() - before;
    EXPECT_GE(shots, 2u);
    EXPECT_LE(shots, 7u);
}
