// Preloaded into the game's executable (LD_PRELOAD) to time its start-up from outside:
// the first glfwSwapBuffers that returns is the first frame presented. The probe
// writes the monotonic clock at that moment to the file named by
// HALVORN_FIRST_FRAME_FILE and ends the process, since nothing after that moment is
// measured. The engine is not changed and does not know about it.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

struct GLFWwindow;

extern "C" void glfwSwapBuffers(GLFWwindow* window)
{
    using SwapBuffers = void (*)(GLFWwindow*);
    static const auto real = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glfwSwapBuffers"));
    if (real != nullptr)
        real(window);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* path = std::getenv("HALVORN_FIRST_FRAME_FILE");
    if (path == nullptr)
        return;
    if (FILE* file = std::fopen(path, "w"))
    {
        std::fprintf(file, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fclose(file);
    }
    _exit(0);
}
