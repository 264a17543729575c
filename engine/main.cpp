#include "engine/CEngine.h"

// Arguments are ignored: the startup file is the program's only configuration.
int main()
{
    bool ready = false;
    {
        CEngine engine;
        ready = engine.init("data/startup.ini");
        if (ready)
        {
            engine.run();
        }
    }
    return ready ? 0 : 1;
}
