/*
 * Turns the first stop signal into a flag that the program polls, and gives a later one its
 * default effect.
 */
#include "halvorn/base/StopSignals.h"

#include <csignal>
#include <signal.h>

namespace halvorn
{

namespace
{
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void onStopSignal(int signal)
{
    // Any watched signal gets here once the flag is set, not just a repeat of the first.
    if (g_stopSignal != 0)
    {
        // Only async-signal-safe calls here.
        std::signal(signal, SIG_DFL);
        // The signal is blocked while its handler runs, so the raised one takes effect as the
        // handler returns.
        std::raise(signal);
        return;
    }
    g_stopSignal = signal;
}

constexpr int StopSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
} // namespace

void watchStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = &onStopSignal;
    sigemptyset(&action.sa_mask);
    // Restart interrupted system calls: the loop notices the flag between frames.
    action.sa_flags = SA_RESTART;
    for (const int signal : StopSignals)
    {
        sigaction(signal, &action, nullptr);
    }
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // Without this, the default action of SIGPIPE would end the process.
    sigaction(SIGPIPE, &ignore, nullptr);
}

const char* receivedStopSignal()
{
    switch (g_stopSignal)
    {
    case SIGTERM:
        return "SIGTERM received";
    case SIGINT:
        return "SIGINT received";
    case SIGHUP:
        return "SIGHUP received";
    case SIGQUIT:
        return "SIGQUIT received";
    default:
        return nullptr;
    }
}

bool isStopRequested()
{
    return g_stopSignal != 0;
}

} // namespace halvorn
