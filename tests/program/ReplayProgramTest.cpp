#include "program/ProgramRunner.h"

#include "support/XSession.h"

#include <gtest/gtest.h>
#include <lodepng.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace halvorn
{

// Recorded runs through the real program: a run recorded with real keys and the mouse is
// played back to the same camera at another size with the other renderer, the shipped game
// replays through resizes and renderer switches to the frame its golden view shows, and
// damaged or foreign runs are refused with a line that names the file and what is wrong.
class ReplayProgramTest : public ProgramTest
{
protected:
    bool waitForLog(const std::string& text, double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (m_box.logText().find(text) == std::string::npos)
        {
            if (std::chrono::steady_clock::now() > end)
            {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    }

    static std::string readSource(const std::string& relative)
    {
        std::ifstream file(std::string(HALVORN_SOURCE_DIR) + "/" + relative, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    static std::vector<std::string> lines(const std::string& text)
    {
        std::vector<std::string> result;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);)
        {
            result.push_back(line);
        }
        return result;
    }

    // The lines again with their check values made anew (the 32-bit FNV-1a hash of every
    // line so far), as a run of another version would have them.
    static std::string rechecked(const std::vector<std::string>& withOldChecks)
    {
        std::uint32_t state = 2166136261u;
        std::string text;
        for (const std::string& line : withOldChecks)
        {
            const std::string content = line.substr(0, line.size() - 10);
            for (const char c : content + "\n")
            {
                state = (state ^ static_cast<unsigned char>(c)) * 16777619u;
            }
            char check[16];
            std::snprintf(check, sizeof(check), " #%08x\n", state);
            text += content + check;
        }
        return text;
    }
};

TEST_F(ReplayProgramTest, ARecordedFlightPlaysBackToItsCameraAtAnotherSizeWithTheOtherRenderer)
{
    {
        ProgramRun run(m_box.path(), {}, {"--demo", "--record", "flight.run"});
        ASSERT_TRUE(run.waitUntilRunning()) << run.stderrText();
        ASSERT_TRUE(run.holdKey("w", 0.8));
        // The first three event polls after the mouse is captured take its jump to the
        // window's centre; the moves go on long enough for a slow frame rate on a loaded
        // machine (a frame of over a second) to see some after those.
        for (const int x : {300, 340, 380, 420, 460, 500, 540, 580})
        {
            ASSERT_TRUE(run.moveMouse(x, x - 100));
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
        ASSERT_TRUE(run.holdKeyUntilLogged("t", "fog: linear"));
        ASSERT_TRUE(run.holdKey("Left", 0.5));
        ASSERT_TRUE(run.pressHotKey("F2", "F2: debug info on"));
        ASSERT_EQ(run.pressUntilExit("Escape", 60.0), 0) << run.stderrText();
    }
    const std::string recorded = m_box.readFile("flight.run");
    EXPECT_NE(m_box.logText().find("[replay] recorded "), std::string::npos) << m_box.logText();
    EXPECT_NE(recorded.find(" log demo fog: linear #"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find(" h:F2"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find(" m:"), std::string::npos) << "the mouse moved the view" << recorded;
    for (const std::string& name : m_box.listFolder("."))
    {
        EXPECT_EQ(name.find(".partial"), std::string::npos) << "no partial file is left";
    }

    ProgramRun replay(m_box.path(), {},
                      {"--timedemo", "flight.run", "--renderer", "forward", "--size", "320x240", "--timedemo-csv",
                       "frames.csv"});
    ASSERT_EQ(replay.waitForExit(120.0), 0) << replay.stderrText();
    // The final camera is part of what must match; the log lines and their steps too.
    EXPECT_NE(m_box.logText().find("the replay followed the recording: 1 lines of the game's log"),
              std::string::npos)
        << m_box.logText();
    const std::string out = replay.stdoutText();
    for (const char* part :
         {"time demo of flight.run", " frames in ", "start-up: ", "frame time: median ", "90th percentile",
          "99th percentile", "worst", "GPU time per pass", "load average: "})
    {
        EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;
    }
    // The table has a row for every frame the report counts, each with its step.
    const std::vector<std::string> rows = lines(m_box.readFile("frames.csv"));
    ASSERT_GT(rows.size(), 1u);
    EXPECT_EQ(rows[0].rfind("frame,step,frame_ms,", 0), 0u) << rows[0];
    EXPECT_NE(out.find(": " + std::to_string(rows.size() - 1) + " frames in "), std::string::npos) << out;
    EXPECT_EQ(rows[1].rfind("1,4,", 0), 0u) << rows[1];

    // A table that cannot be written is said in the log, and nothing of it is left.
    ProgramRun nowhere(m_box.path(), {},
                       {"--timedemo", "flight.run", "--renderer", "forward", "--size", "320x240", "--timedemo-csv",
                        "no/folder/frames.csv"});
    ASSERT_EQ(nowhere.waitForExit(120.0), 0) << nowhere.stderrText();
    EXPECT_NE(m_box.logText().find("[replay] the frame times were not written: no/folder/frames.csv cannot be "
                                   "created (No such file or directory)"),
              std::string::npos)
        << m_box.logText();
}

// The help card pauses the game while it is recorded; a replay runs on beneath it and so
// comes through the pause as the recording did.
TEST_F(ReplayProgramTest, AGamePausedByTheHelpCardReplaysThroughThePause)
{
    {
        ProgramRun run(m_box.path(), {}, {"--game", "--record", "paused.run", "--size", "320x240"});
        ASSERT_TRUE(run.waitUntilRunning()) << run.stderrText();
        ASSERT_TRUE(waitForLog("entered state title", 60.0));
        ASSERT_TRUE(run.holdKeyUntilLogged("Return", "entered state game", 60.0));
        ASSERT_TRUE(run.pressHotKey("h", "H: help card on"));
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        ASSERT_TRUE(run.pressHotKey("h", "H: help card off"));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_EQ(run.pressUntilExit("Escape", 60.0), 0) << run.stderrText();
    }
    const std::string recorded = m_box.readFile("paused.run");
    // No step ran while the card showed: the key that opened it and the key that closed it
    // are both taken before the same step.
    EXPECT_NE(recorded.find(" h:H h:H "), std::string::npos) << recorded;
    ProgramRun replay(m_box.path(), {}, {"--timedemo", "paused.run", "--renderer", "forward"});
    ASSERT_EQ(replay.waitForExit(120.0), 0) << replay.stderrText();
    EXPECT_NE(m_box.logText().find("the replay followed the recording"), std::string::npos)
        << m_box.logText();
}

// The window resized and the renderer switched while the shipped game plays back change
// nothing that happens in it; back at the recorded size and renderer, its last frame is the
// frame of its golden view.
TEST_F(ReplayProgramTest, TheShippedGameReplaysThroughResizesAndRendererSwitches)
{
    ProgramRun run(m_box.path(), {}, {"--replay", "data/runs/game_won.run"});
    const unsigned long window = run.waitForWindow();
    ASSERT_NE(window, 0u) << run.stderrText();
    ASSERT_TRUE(run.waitUntilRunning()) << run.stderrText();
    ASSERT_TRUE(waitForLog("entered state title", 60.0));
    ASSERT_EQ(runCommand({"xdotool", "windowsize", std::to_string(window), "640", "360"}), 0);
    ASSERT_TRUE(run.pressHotKey("3", "3: forward renderer"));
    ASSERT_TRUE(waitForLog("enemy 3 of 6 appears", 60.0));
    ASSERT_EQ(runCommand({"xdotool", "windowsize", std::to_string(window), "800", "600"}), 0);
    ASSERT_TRUE(run.pressHotKey("2", "2: deferred renderer"));
    ASSERT_TRUE(waitForLog("replay finished at step 4880", 120.0)) << m_box.logText();
    const std::string log = m_box.logText();
    EXPECT_NE(
        log.find("the replay followed the recording: 17 lines of the game's log at their steps, 4880 steps"),
        std::string::npos)
        << log;
    EXPECT_EQ(log.find("no longer follows"), std::string::npos) << log;
    // The program holds the last frame; once the notice that the replay has finished is
    // gone, it is the recorded run's last frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    const std::string shot = run.saveScreenshot();
    ASSERT_FALSE(shot.empty());
    std::vector<unsigned char> frame;
    std::vector<unsigned char> reference;
    unsigned width = 0;
    unsigned height = 0;
    ASSERT_EQ(lodepng::decode(frame, width, height, shot, LCT_RGB), 0u);
    ASSERT_EQ(width, 800u);
    ASSERT_EQ(height, 600u);
    const std::string referencePath =
        std::string(HALVORN_SOURCE_DIR) + "/tests/golden/references/game_run_end.png";
    ASSERT_EQ(lodepng::decode(reference, width, height, referencePath, LCT_RGB), 0u);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < frame.size() && i < reference.size(); ++i)
    {
        differing += frame[i] != reference[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u) << shot;
    EXPECT_EQ(run.pressUntilExit("Escape", 30.0), 0);
}

TEST_F(ReplayProgramTest, RunsThatCannotBePlayedAreRefusedWithTheirReason)
{
    const std::vector<std::string> flight = lines(readSource("data/runs/demo_flight.run"));
    ASSERT_GT(flight.size(), 30u);
    const std::string text = readSource("data/runs/demo_flight.run");
    std::vector<std::string> otherVersion = flight;
    otherVersion[1] = "engine 0.2.9 #00000000";
    std::vector<std::string> otherGameWorld = lines(readSource("data/runs/game_won.run"));
    ASSERT_GT(otherGameWorld.size(), 30u);
    otherGameWorld[3] = "world data/world/game_2.json #00000000";
    std::string flipped = text;
    const std::size_t stepLine = text.find("\n1", text.find("looks ")) + 1;
    flipped[stepLine + 2] = flipped[stepLine + 2] == '9' ? '8' : '9';
    const struct
    {
        const char* name;
        std::string file;
        std::vector<std::string> arguments;
        const char* line;
    } cases[] = {
        {"cut inside a line",
         text.substr(0, text.size() / 2),
         {"--replay", "run.run"},
         "[replay] cannot replay: run.run is truncated after step "},
        {"cut before its last lines",
         text.substr(0, text.rfind("final ")),
         {"--replay", "run.run"},
         "): its end line is missing"},
        {"a byte changed",
         flipped,
         {"--timedemo", "run.run"},
         ": the line does not match its check value (a byte was changed, or a line lost)"},
        {"another version",
         rechecked(otherVersion),
         {"--replay", "run.run"},
         "[replay] cannot replay: run.run was recorded by Halvorn 0.2.9; this is Halvorn 0.3.0, which replays "
         "only "
         "the runs of its own version"},
        {"another world",
         text,
         {"--replay", "run.run", "--world", "data/world/game_1.json"},
         "[replay] cannot replay: run.run was recorded in the world data/world/test_1.json, not in "
         "data/world/game_1.json"},
        {"a game in another world",
         rechecked(otherGameWorld),
         {"--replay", "run.run"},
         "[replay] cannot replay: run.run is a run of the game in data/world/game_2.json; this game is played "
         "in data/world/game_1.json"},
        {"another mode",
         text,
         {"--game", "--replay", "run.run"},
         "[replay] cannot replay: run.run is a run of the demo, not of the game"},
        {"no run at all",
         "[mode]\ntype=game\n",
         {"--replay", "run.run"},
         "[replay] cannot replay: run.run is not a recorded run (its first line is not \"halvorn-run 1\")"},
        {"nowhere to record to",
         "",
         {"--record", "no/folder/run.run"},
         "[replay] cannot record to no/folder/run.run: no/folder/run.run.partial cannot be created (No such "
         "file or directory)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_box.writeFile("run.run", c.file);
        ProgramRun run(m_box.path(), {}, c.arguments);
        EXPECT_EQ(run.waitForExit(60.0), 1);
        EXPECT_NE(run.stderrText().find(c.line), std::string::npos) << run.stderrText();
        EXPECT_EQ(run.stdoutText().find("is replaying"), std::string::npos) << "nothing of it is played";
    }
}

TEST_F(ReplayProgramTest, AReplayOnChangedDataIsRefusedNamingTheFile)
{
    m_box.copyFromSource("data/world/test_1.json");
    std::string world = m_box.readFile("data/world/test_1.json");
    const std::size_t bytes = world.size();
    world.insert(world.find('{') + 1, " ");
    m_box.writeFile("data/world/test_1.json", world);
    ProgramRun run(m_box.path(), {}, {"--replay", "data/runs/demo_flight.run"});
    EXPECT_EQ(run.waitForExit(120.0), 1);
    EXPECT_NE(
        run.stderrText().find("[replay] cannot replay data/runs/demo_flight.run: its data differs from the "
                              "data here: data/world/test_1.json has changed since the run was recorded (" +
                              std::to_string(bytes) + " bytes then, " + std::to_string(bytes + 1) +
                              " now) (a run replays only on the worlds and meshes it was recorded with)"),
        std::string::npos)
        << run.stderrText();
}

} // namespace halvorn
