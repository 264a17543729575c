#include "program/ProgramRunner.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <lodepng.h>
#include <string>
#include <vector>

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
    unsigned width = 0;
    unsigned height = 0;
    std::vector<unsigned char> rgba;

    int brightness(unsigned x, unsigned y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return rgba[i] + rgba[i + 1] + rgba[i + 2];
    }

    // Pixels that differ clearly from the top-left corner, which shows the background.
    int covered() const
    {
        int count = 0;
        const int background = brightness(0, 0);
        for (unsigned y = 0; y < height; ++y)
        {
            for (unsigned x = 0; x < width; ++x)
            {
                count += std::abs(brightness(x, y) - background) > 30 ? 1 : 0;
            }
        }
        return count;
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

TEST_F(DemoProgramTest, KeysSwitchRenderersAndWireframe)
{
    m_box.writeFile("data/startup.ini", startup("data/world/probe.json", "deferred"));
    ProgramRun run(m_box.path());
    ASSERT_NE(run.waitForWindow(), 0u) << run.stderrText();
    const Shot deferred = shoot(run);
    ASSERT_TRUE(run.pressHotKey("3", "3: forward renderer"));
    const Shot forward = shoot(run);
    // F3 is a toggle: each press is let go as soon as the log shows it was taken.
    ASSERT_TRUE(run.pressHotKey("F3", "F3: wireframe toggled"));
    const Shot wireframe = shoot(run);
    ASSERT_TRUE(run.pressHotKey("F3", "F3: wireframe toggled"));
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
