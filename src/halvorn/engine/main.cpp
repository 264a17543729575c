#include "halvorn/engine/CEngine.h"

// The halvorn program: the engine with its demo and its game, chosen by data/startup.ini
// or the command line (`halvorn --help`). Exit codes as CEngine::runProgram gives them.
int main(int argc, char* argv[])
{
    halvorn::CEngine engine;
    return engine.runProgram(argc, argv);
}
