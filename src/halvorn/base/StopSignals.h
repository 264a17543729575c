#pragma once

namespace halvorn
{

// SIGTERM, SIGINT, SIGHUP and SIGQUIT ask the run to end: the frame loop ends after the
// current frame (or abandons it), a start still loading ends at its next step, so the run
// ends as after Escape, states torn down and the last log line written. A second signal of
// the same kind, sent while the first is still waiting, ends the process at once as it
// would have without these handlers. SIGPIPE is ignored: a write to a closed pipe (the
// reader of standard output gone) fails with EPIPE, which the writers pass over, and the
// run goes on.

// Installs the handlers; call first thing in main.
void watchStopSignals();

// "SIGTERM received" (or SIGINT, SIGHUP, SIGQUIT) once one has arrived, null before.
const char* receivedStopSignal();

// Whether a stop signal has arrived: one read of a flag, cheap enough for every pass.
bool isStopRequested();

} // namespace halvorn
