#include "halvorn/base/FrameAbandonment.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

#include "halvorn/base/StopSignals.h"

namespace halvorn
{

namespace
{
void waitPastTheCheckTime()
{
    std::this_thread::sleep_for(std::chrono::duration<double>(MidFrameCheckSeconds * 1.5));
}
} // namespace

// A long frame asks the registered check; what it finds holds for the rest of the frame.
TEST(FrameAbandonment, ALongFrameAsksTheCheckAndKeepsItsAnswerForTheFrame)
{
    int checks = 0;
    bool stop = false;
    setMidFrameStopCheck(
        [&]
        {
            ++checks;
            return stop;
        });
    beginFrameChecks();
    waitPastTheCheckTime();
    EXPECT_FALSE(shouldAbandonFrame());
    EXPECT_EQ(checks, 1);
    // Not asked again at once: at most once per check time.
    EXPECT_FALSE(shouldAbandonFrame());
    EXPECT_EQ(checks, 1);

    stop = true;
    waitPastTheCheckTime();
    EXPECT_TRUE(shouldAbandonFrame());
    EXPECT_EQ(checks, 2);
    stop = false;
    EXPECT_TRUE(shouldAbandonFrame()) << "the rest of the frame stays undrawn";
    EXPECT_TRUE(wasFrameAbandoned());

    // The next frame starts afresh.
    beginFrameChecks();
    EXPECT_FALSE(wasFrameAbandoned());
    setMidFrameStopCheck({});
    waitPastTheCheckTime();
    EXPECT_FALSE(shouldAbandonFrame()) << "without a check only stop signals count";
}

// A stop signal abandons the frame at once, long or not. It is the process's one signal
// state, so the case runs in a child of its own.
TEST(FrameAbandonment, AStopSignalAbandonsTheFrameAtOnce)
{
    EXPECT_EXIT(
        {
            watchStopSignals();
            beginFrameChecks();
            const bool before = shouldAbandonFrame();
            std::raise(SIGTERM);
            std::exit(!before && shouldAbandonFrame() && wasFrameAbandoned() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace halvorn
