// Linked only into sanitizer builds. GLFW and the GL driver unload their libraries
// on glfwTerminate; leaks found at exit inside an unloaded library cannot be
// symbolised, so the driver suppressions would not match them and every run would
// report a leak. Keeping every module loaded until exit lets the suppressions work
// while leaks in our own code are still reported.
#include <dlfcn.h>

extern "C" int dlclose(void* /*handle*/)
{
    return 0;
}
