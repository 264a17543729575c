/*
 * Checks the figures summariseFrameTimes draws from a list of frame times, including an empty one,
 * which gives zeros.
 */
#include "halvorn/engine/CTimeDemo.h"

#include <gtest/gtest.h>

#include <vector>

namespace halvorn
{

// Nearest-rank percentiles: the value below which the share of the frames lies, taken
// from the sample itself, never interpolated.
TEST(TimeDemoFigures, MedianPercentilesAndWorstOfASample)
{
    // Of ten frames the 90th percentile is the 9th smallest, 9, and the 99th rounds up to the
    // 10th. With an even count the median is the mean of the middle two, 5.5. One stall among a
    // hundred leaves the 99th at 20 and shows just in the worst.
    const struct
    {
        const char* name;
        std::vector<double> sample;
        double median;
        double p90;
        double p99;
        double worst;
    } cases[] = {
        {"empty", {}, 0.0, 0.0, 0.0, 0.0},
        {"one frame", {7.0}, 7.0, 7.0, 7.0, 7.0},
        {"two frames", {4.0, 2.0}, 3.0, 4.0, 4.0, 4.0},
        {"ten frames", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 5.5, 9.0, 10.0, 10.0},
        {"a stall among a hundred",
         []
         {
             std::vector<double> frames(99, 20.0);
             frames.push_back(500.0);
             return frames;
         }(),
         20.0, 20.0, 20.0, 500.0},
    };
    for (const auto& c : cases)
    {
        const FrameTimeFigures figures = summariseFrameTimes(c.sample);
        EXPECT_EQ(figures.frames, c.sample.size()) << c.name;
        EXPECT_DOUBLE_EQ(figures.median, c.median) << c.name;
        EXPECT_DOUBLE_EQ(figures.p90, c.p90) << c.name;
        EXPECT_DOUBLE_EQ(figures.p99, c.p99) << c.name;
        EXPECT_DOUBLE_EQ(figures.worst, c.worst) << c.name;
    }
}

} // namespace halvorn
