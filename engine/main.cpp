#include "engine/CEngine.h"
#include "engine/CommandLine.h"

#include <cstdio>
#include <string>

// Exit codes: 0 after a run (or --help), 1 when start-up fails, 2 for a command line
// that cannot be followed.
int main(int argc, char* argv[])
{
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
    bool ready = false;
    {
        CEngine engine;
        engine.setCommandLine(commandLine);
        ready = engine.init("data/startup.ini");
        if (ready)
        {
            engine.run();
        }
    }
    return ready ? 0 : 1;
}
