#include "program/ProgramRunner.h"
#include "support/XSession.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <lodepng.h>
#include <string>
#include <thread>
#include <vector>

namespace halvorn
{

// Demo mode of the real binary, driven by real key presses and judged by its own F12
// screenshots. The probe world is one crate straight ahead of the start camera under
// ambient light only: the deferred renderer shows it dark, the forward renderer's
// fixed light shows it bright.
namespace
{
constexpr const char* ProbeWorld = R"({
  "scene_objects": [
    { "mesh": "data/mesh/demo_cube.obj", "material": "data/material/demo_crate.json",
      "position": [-3.7426, 0, 4.7426], "rotation": [0, 2.3562, 0], "scale": [1.5, 1.5, 1.5] }
  ],
  "ambient_light": { "color": [1, 1, 1], "intensity": 0.08 }
})";

std::string startup(const std::string& world, const std::string& renderer)
{
    return "[mode]\ntype=demo\n[scene]\nfile=" + world + "\n[renderer]\ntype=" + renderer + "\n";
}

struct Shot
{
    // Below the notice panel: 12 pixels of margin, 24 of type and 6 of padding on each side.
    static constexpr unsigned NoticeRows = 60;

    unsigned width = 0;
    unsigned height = 0;
    std::vector<unsigned char> rgba;

    int brightness(unsigned x, unsigned y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return rgba[i] + rgba[i + 1] + rgba[i + 2];
    }

    // Calls visit(x, y) for each pixel that differs clearly from the top-left corner,
    // which shows the background. The top rows are left out: a switch's notice shows
    // there for two seconds, over a background that is not black in every renderer.
    template <typename Visit> void forEachCovered(Visit visit) const
    {
        const int background = brightness(0, 0);
        for (unsigned y = NoticeRows; y < height; ++y)
        {
            for (unsigned x = 0; x < width; ++x)
            {
                if (std::abs(brightness(x, y) - background) > 30)
                {
                    visit(x, y);
                }
            }
        }
    }

    int covered() const
    {
        int count = 0;
        forEachCovered([&](unsigned, unsigned) { ++count; });
        return count;
    }

    // Mean column of the covered pixels as a share of the width (0.5: centred); -1 when
    // there are none.
    double coveredCentreX() const
    {
        double sum = 0.0;
        int count = 0;
        forEachCovered(
            [&](unsigned x, unsigned)
            {
                sum += x;
                ++count;
            });
        return count > 0 ? sum / count / width : -1.0;
    }

    // Shares of the pixels in the rectangle (x, y from the top left) that are dark (channel
    // sum below 160), bright (above 600) and in between.
    struct Tones
    {
        double dark = 0.0;
        double middle = 0.0;
        double bright = 0.0;
    };
    Tones tones(unsigned left, unsigned top, unsigned right, unsigned bottom) const
    {
        Tones shares;
        const double count = static_cast<double>((right - left) * (bottom - top));
        for (unsigned y = top; y < bottom; ++y)
        {
            for (unsigned x = left; x < right; ++x)
            {
                const int sum = brightness(x, y);
                (sum < 160 ? shares.dark : sum > 600 ? shares.bright : shares.middle) += 1.0 / count;
            }
        }
        return shares;
    }

    // Mean brightness of the middle tenth of the frame, where the crate is.
    double centreBrightness() const
    {
        double sum = 0.0;
        int count = 0;
        for (unsigned y = height * 9 / 20; y < height * 11 / 20; ++y)
        {
            for (unsigned x = width * 9 / 20; x < width * 11 / 20; ++x)
            {
                sum += brightness(x, y);
                ++count;
            }
        }
        return count > 0 ? sum / count : 0.0;
    }
};

class DemoProgramTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (IsSkipped())
        {
            return;
        }
        m_box.writeFile("data/world/probe.json", ProbeWorld);
    }

    Shot shoot(ProgramRun& run)
    {
        Shot shot;
        const std::string path = run.saveScreenshot();
        EXPECT_FALSE(path.empty()) << run.stderrText();
        if (!path.empty())
        {
            EXPECT_EQ(lodepng::decode(shot.rgba, shot.width, shot.height, path), 0u) << path;
        }
        return shot;
    }

    void expectCleanExit(ProgramRun& run)
    {
        EXPECT_EQ(run.pressUntilExit("Escape", 120.0), 0) << run.stderrText();
    }
};
} // namespace

TEST_F(DemoProgramTest, HoldingWFliesTowardsTheView)
{
    m_box.writeFile("data/startup.ini", startup("data/world/probe.json", "forward"));
    ProgramRun run(m_box.path());
    ASSERT_NE(run.waitForWindow(), 0u) << run.stderrText();
    const Shot before = shoot(run);
    ASSERT_TRUE(run.holdKey("w", 0.6));
    const Shot after = shoot(run);
    ASSERT_FALSE(before.rgba.empty());
    ASSERT_FALSE(after.rgba.empty());
    // Closer, the crate covers more of the frame, and it stays straight ahead.
    EXPECT_GT(after.covered(), before.covered() * 6 / 5) << before.covered() << " -> " << after.covered();
    EXPECT_GT(after.centreBrightness(), 60.0);
    expectCleanExit(run);
}

TEST_F(DemoProgramTest, ResizeWithTheMouseCapturedKeepsTheView)
{
    // The mouse is captured from the first frame on; a resize puts the cursor at the new
    // centre of the window, which is no movement of the mouse.
    m_box.writeFile("data/startup.ini", startup("data/world/probe.json", "forward"));
    ProgramRun run(m_box.path());
    const unsigned long window = run.waitForWindow();
    ASSERT_NE(window, 0u) << run.stderrText();
    ASSERT_TRUE(run.waitUntilRunning());
    ASSERT_EQ(runCommand({"xdotool", "windowsize", std::to_string(window), "400", "700"}), 0);
    Shot shot;
    for (int attempt = 0; attempt < 20 && shot.width != 400; ++attempt)
    {
        shot = shoot(run);
    }
    ASSERT_EQ(shot.width, 400u);
    ASSERT_EQ(shot.height, 700u);
    EXPECT_NEAR(shot.coveredCentreX(), 0.5, 0.05) << run.stderrText();
    expectCleanExit(run);
}

TEST_F(DemoProgramTest, StallMovesTheCameraByAQuarterSecondAtMost)
{
    m_box.writeFile("data/startup.ini", startup("data/world/probe.json", "forward"));
    ProgramRun run(m_box.path());
    const unsigned long window = run.waitForWindow();
    ASSERT_NE(window, 0u) << run.stderrText();
    const Shot before = shoot(run);
    // W goes down while the process is stopped for 1.5 s and stays down for 0.2 s after
    // it goes on: the first frame after the stall sees W held and a frame time of 1.5 s,
    // 3 units of flight towards the crate 6 units ahead.
    ASSERT_EQ(kill(run.pid(), SIGSTOP), 0);
    ASSERT_TRUE(keyDown(window, "w"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_EQ(kill(run.pid(), SIGCONT), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(keyUp(window, "w"));
    const Shot after = shoot(run);
    ASSERT_FALSE(before.rgba.empty());
    ASSERT_FALSE(after.rgba.empty());
    // A quarter second and the 0.2 s held after are about one unit: the crate grows by
    // about half, where 3.4 units would have grown it fivefold.
    EXPECT_GT(after.covered(), before.covered() * 6 / 5) << "the press was not seen";
    EXPECT_LT(after.covered(), before.covered() * 11 / 5) << before.covered() << " -> " << after.covered();
    expectCleanExit(run);
}

TEST_F(DemoProgramTest, KeysSwitchRenderersAndWireframe)
{
    m_box.writeFile("data/startup.ini", startup("data/world/probe.json", "deferred"));
    ProgramRun run(m_box.path());
    ASSERT_NE(run.waitForWindow(), 0u) << run.stderrText();
    const Shot deferred = shoot(run);
    ASSERT_TRUE(run.pressHotKey("3", "3: forward renderer"));
    const Shot forward = shoot(run);
    // F3 is a toggle: each press is let go as soon as the log shows it was taken.
    ASSERT_TRUE(run.pressHotKey("F3", "F3: wireframe on"));
    const Shot wireframe = shoot(run);
    ASSERT_TRUE(run.pressHotKey("F3", "F3: wireframe off"));
    const Shot filledDeferred = shoot(run);
    ASSERT_TRUE(run.pressHotKey("3", "3: forward renderer"));
    const Shot filledForward = shoot(run);
    ASSERT_TRUE(run.pressHotKey("2", "2: deferred renderer"));
    const Shot deferredAgain = shoot(run);
    expectCleanExit(run);
    for (const Shot* shot :
         {&deferred, &forward, &wireframe, &filledDeferred, &filledForward, &deferredAgain})
    {
        ASSERT_FALSE(shot->rgba.empty());
    }

    // Ambient light only in the deferred renderer; the forward one's own light is bright.
    EXPECT_GT(forward.centreBrightness(), deferred.centreBrightness() + 60.0)
        << deferred.centreBrightness() << " vs " << forward.centreBrightness();
    EXPECT_NEAR(deferredAgain.centreBrightness(), deferred.centreBrightness(), 20.0);
    // F3: the crate's faces are gone, its edges are left.
    EXPECT_LT(wireframe.covered(), forward.covered() / 3)
        << wireframe.covered() << " vs " << forward.covered();
    EXPECT_GT(wireframe.covered(), 100);
    // F3 again: back to the deferred renderer, and to filled faces (seen through key 3).
    EXPECT_NEAR(filledDeferred.centreBrightness(), deferred.centreBrightness(), 20.0);
    EXPECT_NEAR(filledForward.covered(), forward.covered(), forward.covered() / 10);
}

// The help card covers the middle with white text on near black; a notice puts white
// text in the top left corner, where the start view is dark.
TEST_F(DemoProgramTest, HShowsTheHelpCardAndEveryToggleSaysItsNewState)
{
    ProgramRun run(m_box.path());
    ASSERT_TRUE(run.waitUntilRunning()) << run.stderrText();
    EXPECT_EQ(run.stdoutText(),
              "Halvorn is running: press Escape to quit, H for the help card with every key.\n");

    ASSERT_TRUE(run.pressHotKey("h", "H: help card on"));
    const Shot card = shoot(run);
    ASSERT_TRUE(run.pressHotKey("h", "H: help card off"));
    const Shot noCard = shoot(run);
    ASSERT_TRUE(run.pressHotKey("F8", "F8: frustum culling off"));
    const Shot notice = shoot(run);

    // Every toggle in words, on screen as in the log.
    const struct
    {
        const char* key;
        const char* logged;
    } toggles[] = {
        {"t", "[demo] fog: linear"},
        {"r", "[demo] display: G-buffer colour"},
        {"i", "[demo] depth of field: off"},
        {"u", "[demo] anti-aliasing: off"},
        {"p", "[demo] god rays: off"},
        {"f", "[demo] animations: paused"},
        {"f", "[demo] animations: running"},
        {"F3", "[engine] hot key F3: wireframe on"},
        {"F3", "[engine] hot key F3: wireframe off"},
        {"3", "[engine] hot key 3: forward renderer"},
        {"1", "[engine] hot key 1: mouse capture off"},
    };
    for (const auto& toggle : toggles)
    {
        EXPECT_TRUE(run.holdKeyUntilLogged(toggle.key, toggle.logged)) << toggle.logged;
    }
    expectCleanExit(run);
    ASSERT_FALSE(card.rgba.empty() || noCard.rgba.empty() || notice.rgba.empty());

    const Shot::Tones onCard = card.tones(182, 116, 618, 484);
    const Shot::Tones offCard = noCard.tones(182, 116, 618, 484);
    EXPECT_LT(onCard.middle, 0.02) << "the card's panel darkens the scene under it";
    EXPECT_GT(onCard.bright, 0.03) << "the card's text";
    EXPECT_GT(offCard.middle, 0.1) << "the scene, once the card is gone";
    // "frustum culling: off" from (18, 18) in glyphs of 14 x 24.
    EXPECT_GT(notice.tones(18, 18, 18 + 14 * 20, 42).bright, 0.05);
    EXPECT_LT(noCard.tones(18, 18, 18 + 14 * 20, 42).bright, 0.01);
}

// Home puts the camera where it started: with the animations frozen, the frame is the
// start frame again, pixel for pixel. Notices are let go before each screenshot; the
// quality is kept, so that the governor cannot choose another scale between the shots.
TEST_F(DemoProgramTest, HomeReturnsToTheStartView)
{
    ProgramRun run(m_box.path(), {}, {"--quality", "high"});
    ASSERT_TRUE(run.waitUntilRunning()) << run.stderrText();
    ASSERT_TRUE(run.holdKeyUntilLogged("f", "[demo] animations: paused"));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const Shot start = shoot(run);
    // A frame slower than the hold can miss it: fly again until the view shows the move.
    Shot away;
    for (int attempt = 0; attempt < 10 && (away.rgba.empty() || away.rgba == start.rgba); ++attempt)
    {
        ASSERT_TRUE(run.holdKey("w", 0.5));
        ASSERT_TRUE(run.holdKey("Left", 0.5));
        away = shoot(run);
    }
    ASSERT_TRUE(run.holdKeyUntilLogged("Home", "[demo] camera: back at the start"));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const Shot back = shoot(run);
    expectCleanExit(run);
    ASSERT_FALSE(start.rgba.empty() || away.rgba.empty() || back.rgba.empty());
    EXPECT_NE(away.rgba, start.rgba);
    EXPECT_TRUE(back.rgba == start.rgba) << "the view after Home differs from the start view";
}

TEST_F(DemoProgramTest, BrokenWorldsExitWithCodeOneNamingTheFile)
{
    m_box.writeFile("data/world/numeric_shadow.json",
                    R"({"point_lights": [{"position": [0, 1, 0], "color": [1, 1, 1], "radius": 5,
                        "intensity": 1, "casts_shadow": 1}]})");
    for (const char* world : {"data/world/numeric_shadow.json", "data/world/absent.json"})
    {
        m_box.writeFile("data/startup.ini", startup(world, "deferred"));
        ProgramRun run(m_box.path());
        EXPECT_EQ(run.waitForExit(120.0), 1) << world << ": " << run.stderrText();
        EXPECT_NE(m_box.logText().find(world), std::string::npos) << m_box.logText();
    }
}

TEST_F(DemoProgramTest, AWorldPastTheImageBudgetIsRefusedAtTheImageThatCrossedIt)
{
    // Each image within the per-file limits, the world as a whole used to be loaded however
    // much it took (24 images decoding to 8192 x 8192 reached 13.6 GB). With a budget of
    // 4 MiB, two 700 x 700 images (2.5 MiB of texture memory each) do not fit beside what
    // the engine loaded itself.
    std::vector<unsigned char> png;
    ASSERT_EQ(lodepng::encode(png, std::vector<unsigned char>(700 * 700 * 4, 200), 700, 700), 0u);
    std::string objects;
    for (int i = 0; i < 3; ++i)
    {
        const std::string n = std::to_string(i);
        m_box.writeFile("data/image/big_" + n + ".png", std::string(png.begin(), png.end()));
        m_box.writeFile("data/material/big_" + n + ".json", R"({"base": "data/image/big_)" + n + R"(.png"})");
        objects += std::string(i > 0 ? ", " : "") + R"({"mesh": "data/mesh/demo_cube.obj", "material": "data/material/big_)" +
                   n + R"(.json", "position": [0, 0, 3], "rotation": [0, 0, 0], "scale": [1, 1, 1]})";
    }
    m_box.writeFile("data/world/big.json", R"({"scene_objects": [)" + objects + "]}");
    m_box.writeFile("data/startup.ini", startup("data/world/big.json", "deferred") + "[budgets]\nimage_mebibytes=4\n");
    ProgramRun run(m_box.path());
    EXPECT_EQ(run.waitForExit(120.0), 1) << run.stderrText();
    const std::string log = m_box.logText();
    // The total counts what the engine loaded itself too (the font).
    const std::size_t refusal = log.find("[resource] data/image/big_1.png: is 700 x 700 pixels: the images loaded "
                                         "would take ");
    ASSERT_NE(refusal, std::string::npos) << log;
    EXPECT_NE(log.find(" MiB of texture memory (mipmaps included), more than the image budget of 4.0 MiB; "
                       "image_mebibytes under [budgets] in the startup file raises it",
                       refusal),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("cannot load world data/world/big.json: scene_objects[1].material: cannot load material "
                       "data/material/big_1.json"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("big_2.png"), std::string::npos) << "nothing is read past the file that crossed it";
}

TEST_F(DemoProgramTest, DemoWorldFillsTheStartView)
{
    // The shipped startup file and world, as the README runs them.
    ProgramRun run(m_box.path());
    ASSERT_NE(run.waitForWindow(), 0u) << run.stderrText();
    const Shot start = shoot(run);
    ASSERT_FALSE(start.rgba.empty());
    EXPECT_EQ(start.width, 800u);
    // The floor fills the lower half; objects and lights stand across the middle.
    int litLowerHalf = 0;
    int colourfulMiddle = 0;
    for (unsigned y = 0; y < start.height; ++y)
    {
        for (unsigned x = 0; x < start.width; ++x)
        {
            const std::size_t i = (static_cast<std::size_t>(y) * start.width + x) * 4;
            const int r = start.rgba[i], g = start.rgba[i + 1], b = start.rgba[i + 2];
            litLowerHalf += y > start.height / 2 && r + g + b > 90 ? 1 : 0;
            const int spread = std::max({r, g, b}) - std::min({r, g, b});
            colourfulMiddle += y > start.height / 4 && y < start.height * 3 / 4 && spread > 50 ? 1 : 0;
        }
    }
    const int half = static_cast<int>(start.width * start.height / 2);
    EXPECT_GT(litLowerHalf, half / 2);
    EXPECT_GT(colourfulMiddle, half / 20);
    expectCleanExit(run);
}

} // namespace halvorn
