#pragma once

#include "tools/bench/RunConfig.h"

namespace halvorn
{

// What recording a run costs a step, measured without a window: the stepped input's
// collection and playing of a step's events alone, and with the recorder writing each
// step's line to a file, in interleaved rounds of ten minutes of steps with a key change
// every half second, the mouse moving at every step and a log line of the game's every
// two seconds (busier than play). Results: "stepped_ns", "recorded_ns" (medians over the
// rounds, a step) and "steps" (a round).
RunResult measureRecordingCost();

} // namespace halvorn
