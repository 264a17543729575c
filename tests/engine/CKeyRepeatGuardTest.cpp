#include "halvorn/engine/CKeyRepeatGuard.h"

#include <gtest/gtest.h>
#include <vector>

namespace halvorn
{

namespace
{
// Frame times at which a guard fires while its key is held for `frames` frames of
// `dt` seconds each, advancing by the previous frame's time as the engine loop does.
std::vector<double> fireTimes(double dt, int frames)
{
    CKeyRepeatGuard guard;
    std::vector<double> times;
    double previousDt = 0.0;
    for (int frame = 0; frame < frames; ++frame)
    {
        guard.advance(previousDt);
        if (guard.fire(true, frame == 0))
        {
            times.push_back(frame * dt);
        }
        previousDt = dt;
    }
    return times;
}
} // namespace

TEST(CKeyRepeatGuard, HeldKeyFiresAtOnceThenOncePerDelay)
{
    for (double dt : {0.001, 0.016, 0.05, 0.1, 0.29})
    {
        const std::vector<double> times = fireTimes(dt, static_cast<int>(3.0 / dt));
        ASSERT_FALSE(times.empty()) << dt;
        EXPECT_EQ(times.front(), 0.0) << dt;
        for (std::size_t i = 1; i < times.size(); ++i)
        {
            const double gap = times[i] - times[i - 1];
            EXPECT_GE(gap, 0.3 - 1e-9) << dt;
            EXPECT_LT(gap, 0.3 + dt + 1e-9) << dt;
        }
    }
}

TEST(CKeyRepeatGuard, ReleasedKeyNeverFiresAndLongFrameRearmsAtOnce)
{
    CKeyRepeatGuard guard;
    EXPECT_FALSE(guard.fire(false, false));
    EXPECT_TRUE(guard.fire(true, true));
    EXPECT_FALSE(guard.fire(true, false));
    guard.advance(0.2);
    EXPECT_FALSE(guard.fire(true, false));
    EXPECT_FALSE(guard.fire(false, false));
    guard.advance(5.0);
    EXPECT_TRUE(guard.fire(true, false));
    EXPECT_FALSE(guard.fire(true, false));
}

TEST(CKeyRepeatGuard, EveryNewPressFiresWithinTheDelay)
{
    // Two quick presses 0.1 s apart act twice; a tap released before the next frame still acts.
    CKeyRepeatGuard guard;
    EXPECT_TRUE(guard.fire(true, true));
    guard.advance(0.1);
    EXPECT_FALSE(guard.fire(false, false));
    guard.advance(0.1);
    EXPECT_TRUE(guard.fire(false, true));
}

TEST(CKeyRepeatGuard, DelayIsTheFloatValueWidened)
{
    EXPECT_EQ(CKeyRepeatGuard::DefaultDelay, static_cast<double>(0.3f));
    // Three frames of exactly 0.1 s do not quite use up 0.3f: the fourth frame fires.
    EXPECT_EQ(fireTimes(0.1, 6), (std::vector<double>{0.0, 0.4}));
}

} // namespace halvorn
