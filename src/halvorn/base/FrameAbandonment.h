#pragma once

#include <functional>

namespace halvorn
{

// A frame that runs long (a window of 8192 x 8192 pixels takes seconds to draw) is not
// drawn to its end once the run is to stop: between its passes a renderer asks
// shouldAbandonFrame(), and leaves the rest of the frame undrawn when it says so. That is
// once a stop signal has arrived, or once the check registered here finds a reason to stop
// (Escape pressed, the window closed: what only the window's events tell). The check runs
// only in a frame that has already taken MidFrameCheckSeconds, and then at most that often,
// so a frame of ordinary length never pays for it.

// Seconds into a frame before the check first runs, and between two runs of it.
constexpr double MidFrameCheckSeconds = 0.1;

// The check: true when the run should stop. Empty: only stop signals count.
void setMidFrameStopCheck(std::function<bool()> check);

// Call as each frame begins.
void beginFrameChecks();

// True when the rest of the frame should be left undrawn; stays true for the frame.
bool shouldAbandonFrame();

// Whether the frame begun last was abandoned.
bool wasFrameAbandoned();

} // namespace halvorn
