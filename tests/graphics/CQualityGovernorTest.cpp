#include "halvorn/graphics/CQualityGovernor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace halvorn
{

namespace
{
constexpr double Budget = 1.0 / CQualityGovernor::DefaultTargetFps;

// A stretch of a run: until `until` seconds, a frame costs `fixed` plus `pixels` times the
// render scale squared (both in budgets), `levelCost` times that at a level below high
// (smaller shadow targets), spread by +-`noise` of itself. `gpu` makes the GPU time the
// costly one and the wall time small.
struct Phase
{
    double until;
    double fixed;
    double pixels;
    double noise = 0.0;
    bool gpu = false;
};

struct Change
{
    double time;
    FrameQuality quality;
};

// A machine drawn by the governor's choices, frame after frame.
struct GovernedRun
{
    std::vector<Change> changes;
    // Frames of the last ten seconds over the budget, as a fraction.
    double lateOverBudget = 0.0;
    FrameQuality final;
};

double levelCost(EQualityLevel level)
{
    return level == EQualityLevel::High ? 1.0 : level == EQualityLevel::Medium ? 0.85 : 0.7;
}

GovernedRun simulate(CQualityGovernor& governor, const std::vector<Phase>& phases)
{
    GovernedRun run;
    // A fixed sequence, so that every run of the test sees the same noise.
    std::uint32_t seed = 12345;
    const auto uniform = [&seed]()
    {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    };
    double now = 0.0;
    const double end = phases.back().until;
    int lateFrames = 0;
    int lateOver = 0;
    std::size_t phase = 0;
    while (now < end)
    {
        while (now >= phases[phase].until)
        {
            ++phase;
        }
        const Phase& p = phases[phase];
        const FrameQuality& q = governor.getQuality();
        const double cost = (p.fixed + p.pixels * q.renderScale * q.renderScale * levelCost(q.level)) *
                            (1.0 + p.noise * uniform()) * Budget;
        now += p.gpu ? Budget * 0.3 : cost;
        if (now > end - 10.0)
        {
            ++lateFrames;
            lateOver += cost > Budget ? 1 : 0;
        }
        if (governor.addFrame(now, p.gpu ? Budget * 0.3 : cost, p.gpu ? cost : -1.0))
        {
            run.changes.push_back({now, governor.getQuality()});
        }
    }
    run.lateOverBudget = lateFrames > 0 ? static_cast<double>(lateOver) / lateFrames : 0.0;
    run.final = governor.getQuality();
    return run;
}

struct Case
{
    const char* name;
    std::vector<Phase> phases;
    EQualityLevel finalLevel;
    float minFinalScale;
    float maxFinalScale;
    // Changes over the whole run.
    int maxChanges;
    // Frames of the last ten seconds over the budget.
    double maxLateOverBudget;
};

class CQualityGovernorTest : public ::testing::TestWithParam<Case>
{
};

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// What gtest prints for a case, for instance in a failure's "where GetParam() = ...".
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

} // namespace

TEST_P(CQualityGovernorTest, SettlesWhereTheFramesFitAndChangesAtMostOnceASecond)
{
    const Case& c = GetParam();
    CQualityGovernor governor;
    const GovernedRun run = simulate(governor, c.phases);
    for (std::size_t i = 1; i < run.changes.size(); ++i)
    {
        EXPECT_GE(run.changes[i].time - run.changes[i - 1].time, CQualityGovernor::ChangeSeconds)
            << "change " << i << " at " << run.changes[i].time << " s";
    }
    for (const Change& change : run.changes)
    {
        EXPECT_EQ(change.quality.level, qualityLevelForScale(change.quality.renderScale));
    }
    EXPECT_EQ(qualityLevelName(run.final.level), std::string(qualityLevelName(c.finalLevel)));
    EXPECT_GE(run.final.renderScale, c.minFinalScale - 1e-4f);
    EXPECT_LE(run.final.renderScale, c.maxFinalScale + 1e-4f);
    EXPECT_LE(static_cast<int>(run.changes.size()), c.maxChanges);
    EXPECT_LE(run.lateOverBudget, c.maxLateOverBudget);
}

// Costs are in budgets: fixed + pixels = 0.7 draws a full-scale frame in 70 % of it.
INSTANTIATE_TEST_SUITE_P(
    Scenes, CQualityGovernorTest,
    ::testing::Values(
        // A machine that holds the target at high stays there.
        Case{"steady_with_room", {{60.0, 0.1, 0.6}}, EQualityLevel::High, 1.0f, 1.0f, 0, 0.0},
        Case{"steady_just_under_the_target",
             {{60.0, 0.1, 0.85, 0.05}},
             EQualityLevel::High,
             1.0f,
             1.0f,
             0,
             0.0},
        // Five times too slow from the start: down to low within a few changes, then still.
        Case{"slow_machine", {{60.0, 0.4, 4.6}}, EQualityLevel::Low, 0.3f, 0.45f, 6, 0.0},
        // A scene three times as costly from second 10: down, and settled with room.
        Case{"sudden_slow_scene",
             {{10.0, 0.1, 0.6}, {60.0, 0.3, 1.8}},
             EQualityLevel::Medium,
             0.6f,
             0.8f,
             4,
             0.0},
        // ... and cheap again from second 30: back to high, step by step.
        Case{"recovery",
             {{10.0, 0.1, 0.6}, {30.0, 0.3, 1.8}, {70.0, 0.1, 0.6}},
             EQualityLevel::High,
             1.0f,
             1.0f,
             12,
             0.0},
        // Frames around the target, +-20 %: at most one step down, and no going back and forth.
        Case{"noise_around_the_target", {{120.0, 0.1, 0.9, 0.2}}, EQualityLevel::High, 0.85f, 1.0f, 1, 0.5},
        // Noise around a scale just below a step: no pumping between the two.
        Case{"noise_on_the_edge_of_a_step",
             {{180.0, 0.1, 0.85, 0.15}},
             EQualityLevel::High,
             0.9f,
             1.0f,
             4,
             0.5},
        // The GPU is what takes the time: it counts as the frame time does.
        Case{"slow_gpu", {{30.0, 0.2, 2.0, 0.0, true}}, EQualityLevel::Medium, 0.6f, 0.7f, 4, 0.0}),
    caseName);

TEST(CQualityGovernor, OneLongFrameIsNoSlowScene)
{
    CQualityGovernor governor;
    double now = 0.0;
    for (int frame = 0; frame < 600; ++frame)
    {
        const double seconds = frame == 300 ? 0.8 : 0.5 * Budget;
        now += seconds;
        EXPECT_FALSE(governor.addFrame(now, seconds, -1.0)) << "frame " << frame;
    }
    EXPECT_EQ(governor.getQuality(), FrameQuality());
}

TEST(CQualityGovernor, APinnedLevelOrScaleStaysWhateverTheFramesTake)
{
    struct Pin
    {
        const char* name;
        EQualityMode mode;
        float scale;
        FrameQuality expected;
    };
    const Pin pins[] = {
        {"high", EQualityMode::High, 0.0f, {EQualityLevel::High, 1.0f}},
        {"medium", EQualityMode::Medium, 0.0f, {EQualityLevel::Medium, 0.75f}},
        {"low", EQualityMode::Low, 0.0f, {EQualityLevel::Low, 0.5f}},
        // A scale pins the level in use with it, whatever its range.
        {"scale 0.9 at high", EQualityMode::High, 0.9f, {EQualityLevel::High, 0.9f}},
        {"scale 0.5 at auto's high", EQualityMode::Auto, 0.5f, {EQualityLevel::High, 0.5f}},
        {"scale 1 at low", EQualityMode::Low, 1.0f, {EQualityLevel::Low, 1.0f}},
        {"scale 0.33 rounds to a step", EQualityMode::Medium, 0.33f, {EQualityLevel::Medium, 0.35f}},
        {"scale 0.01 is held at the lowest",
         EQualityMode::Low,
         0.01f,
         {EQualityLevel::Low, lowestRenderScale()}},
        {"scale 2 is held at 1", EQualityMode::Auto, 2.0f, {EQualityLevel::High, 1.0f}},
    };
    for (const Pin& pin : pins)
    {
        CQualityGovernor governor;
        governor.setMode(pin.mode);
        if (pin.scale > 0.0f)
        {
            governor.pinRenderScale(pin.scale);
            EXPECT_TRUE(governor.isRenderScalePinned()) << pin.name;
        }
        double now = 0.0;
        for (int frame = 0; frame < 100; ++frame)
        {
            now += 10.0 * Budget;
            EXPECT_FALSE(governor.addFrame(now, 10.0 * Budget, 10.0 * Budget)) << pin.name;
        }
        EXPECT_EQ(governor.getQuality().level, pin.expected.level) << pin.name;
        EXPECT_NEAR(governor.getQuality().renderScale, pin.expected.renderScale, 1e-4f) << pin.name;
        EXPECT_EQ(governor.getMode() == EQualityMode::Auto,
                  pin.mode == EQualityMode::Auto && pin.scale == 0.0f)
            << pin.name;
    }
}

TEST(CQualityGovernor, AutoGoesOnFromThePinnedQualityAndHeedsTheTarget)
{
    CQualityGovernor governor;
    governor.setMode(EQualityMode::Low);
    governor.setMode(EQualityMode::Auto);
    EXPECT_EQ(governor.getQuality().level, EQualityLevel::Low);
    // At 10 fps a frame of a tenth of a second fits; it would not fit 30 fps.
    governor.setTargetFps(10.0);
    double now = 0.0;
    for (int frame = 0; frame < 600; ++frame)
    {
        now += 0.05;
        governor.addFrame(now, 0.05, -1.0);
    }
    EXPECT_EQ(governor.getQuality(), FrameQuality());
    // Targets beyond what a frame can be are held within range; no number keeps the target.
    governor.setTargetFps(0.0);
    EXPECT_EQ(governor.getTargetFps(), CQualityGovernor::MinTargetFps);
    governor.setTargetFps(1e9);
    EXPECT_EQ(governor.getTargetFps(), CQualityGovernor::MaxTargetFps);
    governor.setTargetFps(std::nan(""));
    EXPECT_EQ(governor.getTargetFps(), CQualityGovernor::MaxTargetFps);
}

TEST(CQualityGovernor, FrameTimesThatAreNoTimesAreLeftOut)
{
    CQualityGovernor governor;
    double now = 0.0;
    for (int frame = 0; frame < 300; ++frame)
    {
        now += 0.5 * Budget;
        const double odd = frame % 3 == 0 ? std::nan("") : frame % 3 == 1 ? -1.0 : HUGE_VAL;
        EXPECT_FALSE(governor.addFrame(now, odd, -1.0)) << "frame " << frame;
        EXPECT_FALSE(governor.addFrame(now, 0.5 * Budget, odd)) << "frame " << frame;
    }
    EXPECT_EQ(governor.getQuality(), FrameQuality());
}

} // namespace halvorn
