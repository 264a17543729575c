#include "program/ProgramRunner.h"

#include "support/XSession.h"

#include <gtest/gtest.h>
#include <lodepng.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace halvorn
{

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
        // The renderer is named: a startup file without one means the forward renderer.
        m_box.writeFile("data/startup.ini", "[mode]\ntype=game\n[renderer]\ntype=deferred\n");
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
        // Enter is ignored for the title's first 3 seconds: the game starts no sooner, however
        // soon after the title the first press comes (on a loaded machine it may come later).
        run.tapKey("Return");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (m_box.logText().find("entered state game") == std::string::npos)
        {
            std::this_thread::sleep_for(std::chrono::seconds(4));
            ASSERT_TRUE(run.holdKeyUntilLogged("Return", "entered state game")) << m_box.logText();
        }
        EXPECT_GE(logTime("entered state game") - logTime("entered state title"), 3) << m_box.logText();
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

TEST_F(GameProgramTest, TheHelpCardAndTabPauseTheGameAndOSaysItSkipped)
{
    // The game could not be paused: not with the help card up, and there was no key for it.
    // O logged "6 of 6 destroyed" for a game in which nothing was.
    ProgramRun run(m_box.path());
    reachTheGame(run);
    const std::string firstEnemy = "enemy 1 of 6 appears";
    ASSERT_TRUE(run.pressHotKey("h", "H: help card on"));
    // The first enemy comes four seconds into the game: not while the card shows.
    std::this_thread::sleep_for(std::chrono::seconds(6));
    EXPECT_EQ(m_box.logText().find(firstEnemy), std::string::npos) << m_box.logText();
    ASSERT_TRUE(run.pressHotKey("h", "H: help card off"));
    EXPECT_TRUE(waitForLog(firstEnemy, 30.0)) << m_box.logText();

    ASSERT_TRUE(run.holdKeyUntilLogged("Tab", "game paused")) << m_box.logText();
    const std::string paused = m_box.logText();
    std::this_thread::sleep_for(std::chrono::seconds(4));
    EXPECT_EQ(m_box.logText().find("enemy 2 of 6 appears"), paused.find("enemy 2 of 6 appears"))
        << m_box.logText();
    ASSERT_TRUE(run.holdKeyUntilLogged("Tab", "game resumed")) << m_box.logText();
    EXPECT_TRUE(waitForLog("enemy 2 of 6 appears", 30.0)) << m_box.logText();

    ASSERT_TRUE(run.holdKeyUntilLogged("o", "entered state win")) << m_box.logText();
    EXPECT_TRUE(waitForLog("game over: win (skipped with O) after ", 30.0)) << m_box.logText();
    EXPECT_EQ(m_box.logText().find("6 of 6 destroyed"), std::string::npos) << m_box.logText();
}

TEST_F(GameProgramTest, BrokenWinScreenStopsTheStart)
{
    m_box.writeFile("data/world/win.json", "[1, 2");
    ProgramRun run(m_box.path());
    EXPECT_EQ(run.waitForExit(120.0), 1) << run.stderrText();
    EXPECT_NE(m_box.logText().find("data/world/win.json"), std::string::npos) << m_box.logText();
    EXPECT_EQ(m_box.logText().find("entered state"), std::string::npos) << m_box.logText();
}

namespace
{
// ---- a pilot that flies by what the screen shows ------------------------------------
//
// It reads the heads-up display, as a player would: the brackets round the enemies in
// view (or, with none in view, the gold arrow at the window's edge towards the nearest)
// say where to turn, and the height gauge (the ship's arrow against the nearest enemy's
// gold diamond) says whether to climb or sink. Fire is held all the time. The layout it reads is the
// display's at 800 x 600.

struct Screen
{
    int width = 0;
    int height = 0;
    // RGB, top row first.
    std::vector<unsigned char> pixels;
};

// The window as 8-bit binary PPM: an order of magnitude quicker to make than a PNG.
bool captureScreen(unsigned long window, const std::string& path, Screen& screen)
{
    if (runCommand({"import", "-window", std::to_string(window), "-depth", "8", path}) != 0)
    {
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    file >> magic >> screen.width >> screen.height >> maximum;
    file.get();
    if (magic != "P6" || maximum != 255 || screen.width <= 0 || screen.height <= 0)
    {
        return false;
    }
    screen.pixels.resize(static_cast<std::size_t>(screen.width) * screen.height * 3);
    file.read(reinterpret_cast<char*>(screen.pixels.data()),
              static_cast<std::streamsize>(screen.pixels.size()));
    return file.gcount() == static_cast<std::streamsize>(screen.pixels.size());
}

// The display's colours exactly: it is drawn after the post-processing, unblended.
bool isGold(const unsigned char* p)
{
    return std::abs(p[0] - 255) < 10 && std::abs(p[1] - 201) < 12 && std::abs(p[2] - 77) < 16;
}

bool isRed(const unsigned char* p)
{
    return std::abs(p[0] - 255) < 10 && std::abs(p[1] - 77) < 12 && std::abs(p[2] - 61) < 12;
}

bool isIce(const unsigned char* p)
{
    return std::abs(p[0] - 158) < 12 && std::abs(p[1] - 222) < 12 && std::abs(p[2] - 255) < 10;
}

struct Sight
{
    bool target = false;
    // Centre of the gold marker, pixels from the top left; whether it is an edge arrow.
    double x = 0.0;
    double y = 0.0;
    bool atEdge = false;
    // Rows of the ship's arrow and the target's diamond on the height gauge.
    bool gauge = false;
    double shipRow = 0.0;
    double targetRow = 0.0;
};

// Marker pixels grouped by place: a bracket's four corners make one group, round the
// enemy it frames.
struct Cluster
{
    double x = 0.0;
    double y = 0.0;
    int pixels = 0;
};

void addToClusters(std::vector<Cluster>& clusters, int x, int y)
{
    for (Cluster& c : clusters)
    {
        if (std::abs(c.x - x) < 70.0 && std::abs(c.y - y) < 70.0)
        {
            c.x += (x - c.x) / (c.pixels + 1);
            c.y += (y - c.y) / (c.pixels + 1);
            ++c.pixels;
            return;
        }
    }
    clusters.push_back({double(x), double(y), 1});
}

// Where to steer: the bracketed enemy in view nearest the middle across, whichever it is
// (the one in front is the quickest kill); with none in view, the gold arrow at the edge
// towards the nearest enemy.
Sight look(const Screen& screen)
{
    Sight sight;
    double ex = 0, ey = 0, gy = 0, iy = 0;
    int edge = 0, gaugeGold = 0, gaugeIce = 0;
    std::vector<Cluster> brackets;
    // The display's layout is 800 x 600 scaled by s, the gauge anchored to the left edge's
    // middle, the readouts to the top corners.
    const double s = std::min(screen.width / 800.0, screen.height / 600.0);
    const double middle = screen.height * 0.5;
    const int margin = static_cast<int>(40 * s);
    for (int y = 0; y < screen.height; ++y)
    {
        for (int x = 0; x < screen.width; ++x)
        {
            const unsigned char* p = &screen.pixels[(static_cast<std::size_t>(y) * screen.width + x) * 3];
            // The height gauge's bar, 180 rows round the middle: the target's diamond round
            // x = 59, the ship's arrow right of it (the label above and the number beside
            // left out).
            if (x >= 48 * s && x < 80 * s && y >= middle - 96 * s && y <= middle + 96 * s)
            {
                if (isGold(p) && x < 68 * s)
                {
                    gy += y;
                    ++gaugeGold;
                }
                else if (isIce(p) && x >= 64 * s)
                {
                    iy += y;
                    ++gaugeIce;
                }
                continue;
            }
            const bool inner =
                x >= margin && x < screen.width - margin && y >= margin && y < screen.height - margin;
            if (inner)
            {
                // Below the corner readouts and the warning line, brackets in gold or red.
                if (y >= 90 * s && (isGold(p) || isRed(p)))
                {
                    addToClusters(brackets, x, y);
                }
            }
            else if (isGold(p) && !(y < 80 * s && (x < 220 * s || x > screen.width - 300 * s)))
            {
                ex += x;
                ey += y;
                ++edge;
            }
        }
    }
    const Cluster* best = nullptr;
    for (const Cluster& c : brackets)
    {
        // A bracket has four corners of a few pixels each; a stray pixel is no enemy.
        if (c.pixels >= 12 &&
            (best == nullptr || std::abs(c.x - screen.width * 0.5) < std::abs(best->x - screen.width * 0.5)))
        {
            best = &c;
        }
    }
    if (best != nullptr)
    {
        sight.target = true;
        sight.x = best->x;
        sight.y = best->y;
    }
    else if (edge > 0)
    {
        sight.target = true;
        sight.atEdge = true;
        sight.x = ex / edge;
        sight.y = ey / edge;
    }
    if (gaugeGold > 0 && gaugeIce > 0)
    {
        sight.gauge = true;
        sight.targetRow = gy / gaugeGold;
        sight.shipRow = iy / gaugeIce;
    }
    return sight;
}

struct Move
{
    const char* turn = nullptr;
    double turnSeconds = 0.0;
    const char* climb = nullptr;
    double climbSeconds = 0.0;
};

Move decide(const Sight& sight, int width, int height, const char*& lastTurn)
{
    Move move;
    constexpr double TurnRate = 2.0;   // radians per second
    constexpr double ClimbRate = 20.0; // metres per second
    const double GaugeRowsPerMetre = 180.0 / 30.0 * std::min(width / 800.0, height / 600.0);
    // What the screen shows is a frame or two old by the time a key goes down, and the
    // camera eases after the ship: correcting half the error at a time does not overshoot.
    constexpr double Gain = 0.6;
    if (sight.target)
    {
        // The camera follows the ship's heading, so the aim is at the middle across.
        const double dx = sight.x - width * 0.5;
        if (sight.atEdge && sight.y > height - 40)
        {
            // Behind: keep turning the way already chosen until it comes round.
            move.turn = lastTurn != nullptr ? lastTurn : (dx >= 0 ? "d" : "a");
            move.turnSeconds = 0.25;
        }
        else
        {
            // The game camera's lens: 577 pixels of focal length at 600 rows.
            const double angle =
                sight.atEdge ? (dx >= 0 ? 0.5 : -0.5) : std::atan(dx / (577.0 * height / 600.0));
            // Inside the aim assist's reach a round finds the enemy by itself.
            if (std::abs(angle) > 0.08)
            {
                move.turn = angle > 0 ? "d" : "a";
                move.turnSeconds = std::min(0.25, Gain * std::abs(angle) / TurnRate);
            }
        }
        lastTurn = move.turn != nullptr ? move.turn : lastTurn;
    }
    if (sight.gauge)
    {
        // Rows count down the screen: a target drawn higher has a smaller row.
        const double metres = (sight.shipRow - sight.targetRow) / GaugeRowsPerMetre;
        if (std::abs(metres) > 0.6)
        {
            move.climb = metres > 0 ? "w" : "s";
            move.climbSeconds = std::min(0.2, Gain * std::abs(metres) / ClimbRate);
        }
    }
    return move;
}

// Keys go down and up without refocusing the window: a focus change makes GLFW let go of
// every key it holds, fire among them.
void keyAction(const char* action, const char* key)
{
    runCommand({"xdotool", action, key});
}

void holdKeys(const Move& move)
{
    if (move.turn != nullptr)
    {
        keyAction("keydown", move.turn);
    }
    if (move.climb != nullptr)
    {
        keyAction("keydown", move.climb);
    }
    const double first = std::min(move.turn ? move.turnSeconds : 1e9, move.climb ? move.climbSeconds : 1e9);
    const double last = std::max(move.turn ? move.turnSeconds : 0.0, move.climb ? move.climbSeconds : 0.0);
    if (first < 1e9)
    {
        std::this_thread::sleep_for(std::chrono::duration<double>(first));
    }
    if (move.turn != nullptr && move.turnSeconds <= first)
    {
        keyAction("keyup", move.turn);
    }
    if (move.climb != nullptr && move.climbSeconds <= first)
    {
        keyAction("keyup", move.climb);
    }
    if (last > first)
    {
        std::this_thread::sleep_for(std::chrono::duration<double>(last - first));
        keyAction("keyup", move.turn != nullptr && move.turnSeconds > first ? move.turn : move.climb);
    }
}

std::size_t countLines(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    {
        ++count;
    }
    return count;
}
} // namespace

TEST_F(GameProgramTest, APilotFlyingByTheDisplayWinsWithTheDeferredRenderer)
{
    // The test command runs llvmpipe on one thread (for its sanitizer's sake), where the
    // deferred frame takes half a second; four threads give the few frames a second a
    // player of today's deferred renderer sees. The pilot wins on one thread too, only
    // slower.
    ProgramRun run(m_box.path(), {{"LP_NUM_THREADS", "4"}});
    const unsigned long window = run.waitForWindow();
    ASSERT_NE(window, 0u) << run.stderrText();
    ASSERT_TRUE(waitForLog("entered state title", 60.0)) << m_box.logText() << run.stderrText();
    std::this_thread::sleep_for(std::chrono::milliseconds(3200));
    ASSERT_TRUE(run.holdKeyUntilLogged("Return", "entered state game")) << m_box.logText();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(keyDown(window, "space"));
    const std::string capture = m_box.path() + "/pilot.ppm";
    int looks = 0;
    bool won = false;
    const char* lastTurn = nullptr;
    while (!won && std::chrono::steady_clock::now() - start < std::chrono::seconds(100) && run.isRunning())
    {
        Screen screen;
        if (captureScreen(window, capture, screen))
        {
            ++looks;
            const Sight sight = look(screen);
            const Move move = decide(sight, screen.width, screen.height, lastTurn);
            holdKeys(move);
            keyAction("keydown", "space");
            // Let the frames catch up with the keys before looking again.
            std::this_thread::sleep_for(std::chrono::milliseconds(120));
        }
        won = m_box.logText().find("entered state win") != std::string::npos;
    }
    keyUp(window, "space");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string log = m_box.logText();
    ASSERT_TRUE(won) << "no win after " << seconds << " s and " << looks << " looks (the last in " << capture
                     << ")\n"
                     << log;
    EXPECT_EQ(countLines(log, "enemy destroyed at"), 6u) << log;
    EXPECT_NE(log.find("game over: win after"), std::string::npos) << log;
    // For the record: how long the pilot took, and how often it could look.
    std::cout << "pilot won after " << seconds << " s of play, " << looks << " looks (" << looks / seconds
              << " a second)" << std::endl;
}

namespace
{
// The left (first) channel of a 32-bit float WAV file as OpenAL Soft's wave writer
// leaves it, and its number of channels.
std::vector<float> readFloatWav(const std::string& path, int& channels)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<float> left;
    const std::size_t format = bytes.find("fmt ");
    const std::size_t data = bytes.find("data");
    if (format == std::string::npos || data == std::string::npos || data + 8 > bytes.size())
    {
        return left;
    }
    std::uint16_t channelCount = 0;
    std::uint16_t bits = 0;
    std::memcpy(&channelCount, bytes.data() + format + 10, 2);
    std::memcpy(&bits, bytes.data() + format + 22, 2);
    channels = channelCount;
    if (bits != 32 || channels < 1)
    {
        return left;
    }
    // The size field is written only when the device closes; take whatever follows.
    const std::size_t frameBytes = 4u * channels;
    for (std::size_t at = data + 8; at + frameBytes <= bytes.size(); at += frameBytes)
    {
        float sample = 0.0f;
        std::memcpy(&sample, bytes.data() + at, 4);
        left.push_back(sample);
    }
    return left;
}

std::vector<float> readPcm16Wav(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<float> samples;
    const std::size_t data = bytes.find("data");
    for (std::size_t at = data + 8; data != std::string::npos && at + 2 <= bytes.size(); at += 2)
    {
        std::int16_t sample = 0;
        std::memcpy(&sample, bytes.data() + at, 2);
        samples.push_back(sample / 32768.0f);
    }
    return samples;
}

// The best normalised correlation of the sound with the recording near `around`.
double bestMatch(const std::vector<float>& recording, const std::vector<float>& sound, std::size_t around)
{
    double best = 0.0;
    const std::size_t from = around > 400 ? around - 400 : 0;
    for (std::size_t offset = from; offset < around + 400 && offset + sound.size() <= recording.size();
         ++offset)
    {
        double product = 0.0, heard = 0.0, made = 0.0;
        for (std::size_t i = 0; i < sound.size(); ++i)
        {
            product += recording[offset + i] * sound[i];
            heard += recording[offset + i] * recording[offset + i];
            made += sound[i] * sound[i];
        }
        if (heard > 0.0 && made > 0.0)
        {
            best = std::max(best, product / std::sqrt(heard * made));
        }
    }
    return best;
}

// The log lines of one game's arrivals, without their clock times, in order.
std::vector<std::string> arrivals(const std::string& log, std::size_t game)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t n = 0; n <= game; ++n)
    {
        at = log.find("entered state game", at);
        if (at == std::string::npos)
        {
            return lines;
        }
        at += 1;
    }
    const std::size_t end = log.find("game over", at);
    std::istringstream stream(log.substr(at, end == std::string::npos ? std::string::npos : end - at));
    for (std::string line; std::getline(stream, line);)
    {
        if (line.find("appears at") != std::string::npos && line.size() > 9)
        {
            lines.push_back(line.substr(9));
        }
    }
    return lines;
}

// Pixels of the display's exact gold in the top left corner (the enemies-left readout).
std::vector<bool> goldReadout(const std::string& png)
{
    std::vector<unsigned char> pixels;
    unsigned width = 0;
    unsigned height = 0;
    std::vector<bool> mask;
    if (lodepng::decode(pixels, width, height, png) != 0)
    {
        return mask;
    }
    for (unsigned y = 0; y < 70 && y < height; ++y)
    {
        for (unsigned x = 0; x < 200 && x < width; ++x)
        {
            const unsigned char* p = &pixels[(y * width + x) * 4];
            mask.push_back(isGold(p));
        }
    }
    return mask;
}
} // namespace

// Captures the window until the check passes (frames may be seconds apart); the path of
// the last capture, "" when the check never passed.
std::string captureUntil(ProgramRun& run, const std::string& path,
                         const std::function<bool(const std::string&)>& check, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end)
    {
        if (run.captureWindow(path) && check(path))
        {
            return path;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
}

bool showsReadout(const std::string& png)
{
    const std::vector<bool> mask = goldReadout(png);
    return std::find(mask.begin(), mask.end(), true) != mask.end();
}

// Whether the bottom tenth of the capture shows the prompt's ice-blue words.
bool showsPrompt(const std::string& png)
{
    std::vector<unsigned char> pixels;
    unsigned width = 0;
    unsigned height = 0;
    if (lodepng::decode(pixels, width, height, png) != 0)
    {
        return false;
    }
    std::size_t ice = 0;
    for (unsigned y = height * 9 / 10; y < height; ++y)
    {
        for (unsigned x = 0; x < width; ++x)
        {
            ice += isIce(&pixels[(y * width + x) * 4]) ? 1 : 0;
        }
    }
    // The glyphs' top rows, in the display's own ice blue: some 150 pixels of the prompt.
    return ice > 80;
}

TEST_F(GameProgramTest, PlayAgainStartsTheSameGameAndTheGameIsHeard)
{
    // OpenAL Soft's wave back end writes all that was played to a file.
    const std::string heard = m_box.path() + "/heard.wav";
    m_box.writeFile("alsoft.conf",
                    "[general]\ndrivers=wave\nfrequency=44100\nsample-type=float32\n[wave]\nfile=" + heard +
                        "\n");
    ProgramRun run(m_box.path(),
                   {{"ALSOFT_DRIVERS", "wave"}, {"ALSOFT_CONF", m_box.path() + "/alsoft.conf"}});
    const unsigned long window = run.waitForWindow();
    ASSERT_NE(window, 0u) << run.stderrText();
    ASSERT_TRUE(waitForLog("entered state title", 60.0)) << m_box.logText() << run.stderrText();
    std::this_thread::sleep_for(std::chrono::milliseconds(3200));
    ASSERT_TRUE(run.holdKeyUntilLogged("Return", "entered state game")) << m_box.logText();
    const std::string firstStart = captureUntil(run, m_box.path() + "/first_game.png", showsReadout, 20.0);
    ASSERT_NE(firstStart, "") << "no heads-up display in the first game";
    // A few shots, the first heard alone; held for a second, so that a slow frame sees it.
    ASSERT_TRUE(run.holdKey("space", 1.0));
    ASSERT_TRUE(waitForLog("enemy 6 of 6 appears", 60.0)) << m_box.logText();
    ASSERT_TRUE(run.holdKeyUntilLogged("o", "entered state win")) << m_box.logText();

    // Enter counts on the win screen once its guard is over, and the screen says so.
    EXPECT_NE(captureUntil(run, m_box.path() + "/win_prompt.png", showsPrompt, 20.0), "")
        << "no PRESS ENTER TO PLAY AGAIN in ice blue";
    ASSERT_TRUE(run.holdKeyUntilLogged("Return", "entered state title")) << m_box.logText();
    std::this_thread::sleep_for(std::chrono::milliseconds(3200));
    ASSERT_TRUE(run.holdKeyUntilLogged("Return", "entered state game")) << m_box.logText();
    const std::string secondStart = captureUntil(run, m_box.path() + "/second_game.png", showsReadout, 20.0);
    ASSERT_NE(secondStart, "") << "no heads-up display in the second game";
    ASSERT_TRUE(run.holdKeyUntilLogged("space", "enemy 6 of 6 appears", 60.0)) << m_box.logText();

    // The second game started as the first did: the same enemies at the same places and
    // times, and the same readout of six left.
    const std::string log = m_box.logText();
    EXPECT_EQ(arrivals(log, 1).size(), 6u) << log;
    EXPECT_EQ(arrivals(log, 1), arrivals(log, 0)) << log;
    const std::vector<bool> firstReadout = goldReadout(firstStart);
    EXPECT_FALSE(firstReadout.empty());
    EXPECT_EQ(goldReadout(secondStart), firstReadout);
    EXPECT_NE(log.find("game over: win"), std::string::npos) << log;

    // Ended by Escape, so that the wave writer completes its file; the shot is in it.
    EXPECT_EQ(run.pressUntilExit("Escape", 30.0), 0) << run.stderrText();
    EXPECT_NE(log.find("[audio] sound on"), std::string::npos) << log;
    int channels = 0;
    const std::vector<float> left = readFloatWav(heard, channels);
    ASSERT_FALSE(left.empty()) << heard;
    EXPECT_EQ(channels, 2);
    const std::vector<float> shot = readPcm16Wav(HALVORN_SOURCE_DIR "/data/sound/shot.wav");
    ASSERT_FALSE(shot.empty());
    // Nothing sounds before the first shot: the first sound in the file is it.
    std::size_t first = 0;
    while (first < left.size() && std::fabs(left[first]) < 1e-4f)
    {
        ++first;
    }
    ASSERT_LT(first, left.size()) << "the recording is silent";
    EXPECT_GT(bestMatch(left, shot, first), 0.95) << "the first sound heard is not the shot";
}

} // namespace halvorn
