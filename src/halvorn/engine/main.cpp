#include "halvorn/base/Log.h"
#include "halvorn/base/StopSignals.h"
#include "halvorn/base/Version.h"
#include "halvorn/engine/CEngine.h"
#include "halvorn/engine/CommandLine.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

namespace halvorn
{

namespace
{
// A start ended by a stop signal ends as a run ended by one does.
bool runEngine(const CommandLine& commandLine)
{
    CEngine engine;
    engine.setCommandLine(commandLine);
    if (!engine.init("data/startup.ini"))
    {
        return engine.wasStartStopped();
    }
    engine.run();
    return true;
}
} // namespace

} // namespace halvorn

using namespace halvorn;

// Exit codes: 0 after a run (or --help, --version, or a start ended by a stop signal), 1
// when start-up fails, 2 for a command line that cannot be followed.
int main(int argc, char* argv[])
{
    watchStopSignals();
    CommandLine commandLine;
    std::string error;
    if (!parseCommandLine(argc, argv, commandLine, error))
    {
        std::fprintf(stderr, "halvorn: %s\n%s", error.c_str(), commandLineUsage());
        return 2;
    }
    if (commandLine.help)
    {
        std::fputs(commandLineUsage(), stdout);
        return 0;
    }
    if (commandLine.version)
    {
        std::printf("halvorn %s\n", VersionString);
        return 0;
    }
    // Nothing is meant to throw through the engine; should memory run out anyway (a
    // library allocating beyond what the readers' limits foresee), the run ends with a
    // line saying so instead of an abort without a word.
    try
    {
        return runEngine(commandLine) ? 0 : 1;
    }
    catch (const std::bad_alloc&)
    {
        logMessage("engine", "out of memory; ending");
    }
    catch (const std::exception& e)
    {
        logMessage("engine", std::string("unexpected failure: ") + e.what() + "; ending");
    }
    return 1;
}
