#pragma once

#include <GLFW/glfw3.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdint>
#include <type_traits>

namespace halvorn
{

// libepoxy publishes every GL entry point as a writable function pointer (epoxy_glXxx)
// that the engine calls through. A hook swaps such a pointer for a wrapper and back,
// so the benchmark can watch the engine's GL traffic without a line of engine code
// knowing about it.
//
// The real entry is fetched from GLFW for the current context rather than read from
// the pointer: until its first call the pointer holds epoxy's resolving stub, which
// would call straight back into the wrapper once the wrapper is installed.

// Time spent inside timed GL calls on this thread, and how many there were.
struct GlCallTotals
{
    std::int64_t nanoseconds = 0;
    std::int64_t calls = 0;
};

GlCallTotals& glCallTotals();
// Calls per timed entry point, indexed as the generated entry list is.
std::int64_t* glCallCounts();

template <auto& Entry, std::size_t Index, typename Fn = std::remove_reference_t<decltype(Entry)>>
struct TimedGlEntry;

// Forwards to the real entry, adds the time the driver took to the totals and counts
// the call under its entry point.
template <auto& Entry, std::size_t Index, typename R, typename... Args>
struct TimedGlEntry<Entry, Index, R (*)(Args...)>
{
    using Function = R (*)(Args...);
    static inline Function s_real = nullptr;

    static R call(Args... args)
    {
        const auto start = std::chrono::steady_clock::now();
        if constexpr (std::is_void_v<R>)
        {
            s_real(args...);
            account(start);
        }
        else
        {
            R result = s_real(args...);
            account(start);
            return result;
        }
    }

    static void account(std::chrono::steady_clock::time_point start)
    {
        GlCallTotals& totals = glCallTotals();
        totals.nanoseconds +=
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                .count();
        ++totals.calls;
        ++glCallCounts()[Index];
    }

    // False when the driver does not know the entry point (the engine cannot call it then).
    static bool install(const char* name)
    {
        if (s_real == nullptr)
            s_real = reinterpret_cast<Function>(glfwGetProcAddress(name));
        if (s_real == nullptr)
            return false;
        Entry = &call;
        return true;
    }

    static void remove()
    {
        if (s_real != nullptr && Entry == &call)
            Entry = s_real;
    }
};

// The real entry behind a pointer, for wrappers written by hand.
template <typename Function> Function realGlEntry(const char* name)
{
    return reinterpret_cast<Function>(glfwGetProcAddress(name));
}

} // namespace halvorn
