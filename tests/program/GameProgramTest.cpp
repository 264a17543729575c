#include "program/ProgramRunner.h"

#include <gtest/gtest.h>
#include <lodepng.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

// Game mode played through the real binary with real key presses: the screens follow
// each other as the log says, and each shows what a player should see. Runs are ended by
// the ProgramRun's destructor, not by Escape: a key still held when the window closes
// under it would stay down for the next test's program.
class GameProgramTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (IsSkipped())
        {
            return;
        }
        m_box.writeFile("data/startup.ini", "[mode]\ntype=game\n");
    }

    // Waits until the log holds the line; false on timeout.
    bool waitForLog(const std::string& line, double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end)
        {
            if (m_box.logText().find(line) != std::string::npos)
            {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Seconds of the day at which the log line was written ("hh:mm:ss [game] ...").
    int logTime(const std::string& line)
    {
        const std::string log = m_box.logText();
        const std::size_t at = log.find(line);
        if (at == std::string::npos)
        {
            return -1;
        }
        const std::size_t start = log.rfind('\n', at) == std::string::npos ? 0 : log.rfind('\n', at) + 1;
        const std::string stamp = log.substr(start, 8);
        return std::stoi(stamp.substr(0, 2)) * 3600 + std::stoi(stamp.substr(3, 2)) * 60 +
               std::stoi(stamp.substr(6, 2));
    }

    // Share of the window's pixels that pass the test.
    double shareOfPixels(ProgramRun& run, const std::string& name,
                         const std::function<bool(int, int, int)>& test)
    {
        const std::string shot = m_box.path() + "/" + name + ".png";
        if (!run.captureWindow(shot))
        {
            ADD_FAILURE() << "no capture of " << name;
            return 0.0;
        }
        std::vector<unsigned char> pixels;
        unsigned width = 0;
        unsigned height = 0;
        if (lodepng::decode(pixels, width, height, shot) != 0 || width == 0 || height == 0)
        {
            ADD_FAILURE() << "capture of " << name << " does not decode";
            return 0.0;
        }
        std::size_t passing = 0;
        for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
        {
            passing += test(pixels[i], pixels[i + 1], pixels[i + 2]) ? 1 : 0;
        }
        return static_cast<double>(passing) / (width * height);
    }

    void reachTheGame(ProgramRun& run)
    {
        ASSERT_NE(run.waitForWindow(), 0u) << run.stderrText();
        ASSERT_TRUE(waitForLog("entered state load", 60.0)) << m_box.logText();
        ASSERT_TRUE(waitForLog("entered state title", 60.0)) << m_box.logText() << run.stderrText();
        EXPECT_GE(logTime("entered state title") - logTime("entered state load"), 9) << m_box.logText();
        // Enter is ignored for the title's first 3 seconds.
        run.tapKey("Return");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(m_box.logText().find("entered state game"), std::string::npos) << m_box.logText();
        std::this_thread::sleep_for(std::chrono::seconds(4));
        ASSERT_TRUE(run.holdKeyUntilLogged("Return", "entered state game")) << m_box.logText();
    }
};

TEST_F(GameProgramTest, LoadingTitleGameAndWinScreens)
{
    ProgramRun run(m_box.path());
    ASSERT_NE(run.waitForWindow(), 0u) << run.stderrText();
    ASSERT_TRUE(waitForLog("entered state load", 60.0)) << m_box.logText();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // "LOADING" in pale blue letters.
    EXPECT_GT(shareOfPixels(run, "load", [](int r, int g, int b) { return b > 200 && g > 180 && r < 200; }),
              0.01);

    ASSERT_TRUE(waitForLog("entered state title", 60.0)) << m_box.logText();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // The gold title.
    EXPECT_GT(
        shareOfPixels(run, "title", [](int r, int g, int b) { return r > 120 && g > b + 40 && r > b + 70; }),
        0.01);

    reachTheGame(run);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // The sandy arena floor fills the lower part of the view.
    EXPECT_GT(shareOfPixels(run, "game", [](int r, int g, int b) { return r > 60 && r > b + 15 && g > b; }),
              0.2);

    ASSERT_TRUE(run.holdKeyUntilLogged("o", "entered state win")) << m_box.logText();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // "YOU WIN!" in green.
    EXPECT_GT(
        shareOfPixels(run, "win", [](int r, int g, int b) { return g > 100 && g > r + 30 && g > b + 30; }),
        0.01);
    EXPECT_EQ(m_box.logText().find("entered state lose"), std::string::npos);
}

TEST_F(GameProgramTest, BrokenGameWorldStillPlaysAndPGivesUp)
{
    m_box.writeFile("data/world/game_1.json", "{ \"scene_objects\": [ broken");
    ProgramRun run(m_box.path());
    reachTheGame(run);
    ASSERT_TRUE(run.holdKeyUntilLogged("p", "entered state lose")) << m_box.logText();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // "GAME OVER" in red.
    EXPECT_GT(
        shareOfPixels(run, "lose", [](int r, int g, int b) { return r > 100 && r > g + 50 && r > b + 50; }),
        0.01);
    EXPECT_EQ(m_box.logText().find("entered state win"), std::string::npos);
}

TEST_F(GameProgramTest, BrokenWinScreenStopsTheStart)
{
    m_box.writeFile("data/world/win.json", "[1, 2");
    ProgramRun run(m_box.path());
    EXPECT_EQ(run.waitForExit(120.0), 1) << run.stderrText();
    EXPECT_NE(m_box.logText().find("data/world/win.json"), std::string::npos) << m_box.logText();
    EXPECT_EQ(m_box.logText().find("entered state"), std::string::npos) << m_box.logText();
}
