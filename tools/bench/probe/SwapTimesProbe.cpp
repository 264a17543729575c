// Preloaded into the real program (LD_PRELOAD) to time its frames from outside: every
// glfwSwapBuffers that returns appends the monotonic clock, in nanoseconds, as one line to
// the file named by HALVORN_SWAP_TIMES_FILE. The differences of neighbouring lines are the
// frame times a user sees. The engine is not changed and does not know about it.
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

struct GLFWwindow;

namespace
{
FILE* openTimesFile()
{
    const char* path = std::getenv("HALVORN_SWAP_TIMES_FILE");
    FILE* file = path != nullptr ? std::fopen(path, "w") : nullptr;
    if (file != nullptr)
    {
        // A line per frame, whole: a run stopped by a signal still leaves every frame
        // it presented.
        std::setvbuf(file, nullptr, _IOLBF, 0);
    }
    return file;
}
} // namespace

extern "C" void glfwSwapBuffers(GLFWwindow* window)
{
    using SwapBuffers = void (*)(GLFWwindow*);
    static const auto real = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glfwSwapBuffers"));
    static FILE* const file = openTimesFile();
    if (real != nullptr)
    {
        real(window);
    }
    if (file == nullptr)
    {
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(file, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
}
