#pragma once

#include "tools/bench/GlEntryHook.h"

namespace halvorn
{

// Splits the CPU time of a stretch of engine code into the part spent inside the GL
// driver (every entry point a renderer calls per frame is hooked) and the rest, which
// is the engine's own work: scene queries, transforms, uniform lookups, bookkeeping.
class CGlCallClock
{
public:
    CGlCallClock() = default;
    ~CGlCallClock();
    CGlCallClock(const CGlCallClock&) = delete;
    CGlCallClock& operator=(const CGlCallClock&) = delete;

    // Hooks the per-frame entry points; false when GLFW knows one of them not.
    bool install();
    void remove();

    // The cost the hook itself adds to one call (two clock reads), measured once so
    // that it can be taken out of the engine's share instead of billed to it.
    static double hookOverheadNanoseconds();

private:
    bool m_installed = false;
};

} // namespace halvorn
