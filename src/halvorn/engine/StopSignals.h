#pragma once

namespace halvorn
{

// SIGTERM and SIGINT ask the frame loop to end after the current frame, so the run
// ends as after Escape: states torn down, the last log line written. A second signal
// of the same kind, sent while the first is still waiting for the loop, ends the
// process at once as it would have without these handlers.

// Installs the handlers; call before the loop.
void watchStopSignals();

// "SIGTERM received" or "SIGINT received" once one has arrived, null before.
const char* receivedStopSignal();

} // namespace halvorn
