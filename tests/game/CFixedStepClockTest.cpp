#include "halvorn/game/CFixedStepClock.h"

#include <gtest/gtest.h>

namespace halvorn
{

TEST(CFixedStepClockTest, FramesOfAnyLengthGiveTheSameSteps)
{
    // Two seconds at 120 steps a second, whatever the frame rate.
    for (const int framesPerSecond : {1, 4, 10, 30, 60, 144, 240})
    {
        CFixedStepClock clock(1.0 / 120.0, 1000);
        const float frame = 1.0f / static_cast<float>(framesPerSecond);
        long long steps = 0;
        for (int i = 0; i < 2 * framesPerSecond; ++i)
        {
            steps += clock.advance(frame);
            if (framesPerSecond <= 120 && 120 % framesPerSecond == 0)
            {
                // A frame rate that divides the step rate gets the same steps every frame,
                // float frame times notwithstanding.
                ASSERT_EQ(steps, (i + 1) * (120 / framesPerSecond)) << framesPerSecond << " fps, frame " << i;
            }
        }
        EXPECT_EQ(steps, 240) << framesPerSecond << " fps";
        EXPECT_EQ(clock.getStepCount(), 240) << framesPerSecond << " fps";
        EXPECT_DOUBLE_EQ(clock.getSimulatedSeconds(), 2.0) << framesPerSecond << " fps";
    }
}

TEST(CFixedStepClockTest, AStallIsCappedAndNotCaughtUpLater)
{
    CFixedStepClock clock(0.01, 5);
    EXPECT_EQ(clock.advance(0.025), 2); // half a step carried
    EXPECT_EQ(clock.advance(1.0), 5);   // capped; the rest is dropped
    EXPECT_EQ(clock.advance(0.01), 1);  // nothing owed from the stall
    EXPECT_EQ(clock.advance(0.0), 0);
    EXPECT_EQ(clock.advance(-3.0), 0) << "time never runs backwards";
    EXPECT_EQ(clock.getStepCount(), 8);
    clock.reset();
    EXPECT_EQ(clock.getStepCount(), 0);
    EXPECT_EQ(clock.advance(0.005), 0) << "nothing carried over a reset";
    EXPECT_EQ(clock.advance(0.005), 1);
}

} // namespace halvorn
