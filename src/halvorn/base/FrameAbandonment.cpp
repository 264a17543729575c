/*
 * Holds one process-wide record of the current frame: when it began, when the check last ran and
 * whether the frame was given up. beginFrameChecks resets it, and shouldAbandonFrame updates it
 * between passes.
 */
#include "halvorn/base/FrameAbandonment.h"

#include "halvorn/base/StopSignals.h"

#include <chrono>
#include <utility>

namespace halvorn
{

namespace
{
using Clock = std::chrono::steady_clock;

struct FrameChecks
{
    std::function<bool()> check;
    Clock::time_point frameStart = Clock::now();
    Clock::time_point lastCheck = Clock::now();
    bool abandoned = false;
};

FrameChecks& frameChecks()
{
    static FrameChecks checks;
    return checks;
}

double secondsSince(Clock::time_point start, Clock::time_point now)
{
    return std::chrono::duration<double>(now - start).count();
}
} // namespace

void setMidFrameStopCheck(std::function<bool()> check)
{
    frameChecks().check = std::move(check);
}

void beginFrameChecks()
{
    FrameChecks& checks = frameChecks();
    checks.frameStart = Clock::now();
    checks.lastCheck = checks.frameStart;
    checks.abandoned = false;
}

bool shouldAbandonFrame()
{
    FrameChecks& checks = frameChecks();
    // The stored answer keeps later calls in the frame from running the check again after it has
    // said stop.
    if (checks.abandoned || isStopRequested())
    {
        checks.abandoned = true;
        return true;
    }
    if (!checks.check)
    {
        return false;
    }
    const Clock::time_point now = Clock::now();
    // As lastCheck starts equal to frameStart, calls at 0.05, 0.12, 0.15 and 0.23 seconds run the
    // check at 0.12 and 0.23.
    if (secondsSince(checks.frameStart, now) < MidFrameCheckSeconds ||
        secondsSince(checks.lastCheck, now) < MidFrameCheckSeconds)
    {
        return false;
    }
    checks.lastCheck = now;
    checks.abandoned = checks.check();
    return checks.abandoned;
}

bool wasFrameAbandoned()
{
    return frameChecks().abandoned;
}

} // namespace halvorn
