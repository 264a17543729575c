#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace halvorn
{

// Splits the CPU time of a stretch of engine code into the part spent inside the GL
// driver and the rest, which is the engine's own work: scene queries, transforms,
// uniform lookups, bookkeeping.
//
// Every entry point of libepoxy's dispatch table is hooked, from a list generated from
// epoxy's own header at build time (GlEntryList.inc), so no call the engine makes
// through epoxy escapes the clock. The calls are also counted per entry point, which is
// how a test compares the clock with a trace of the same frames taken by another route.
class CGlCallClock
{
public:
    CGlCallClock() = default;
    ~CGlCallClock();
    CGlCallClock(const CGlCallClock&) = delete;
    CGlCallClock& operator=(const CGlCallClock&) = delete;

    // Hooks every entry point the driver provides; false when it provides none.
    bool install();
    void remove();
    // How many entry points are hooked, and how many the generated list holds.
    std::size_t getHookedCount() const { return m_hooked; }
    static std::size_t getListedCount();

    // Clears the totals and the counts per entry point.
    static void reset();
    // Calls per entry point since the last reset, the ones made at least once, by name.
    static std::vector<std::pair<std::string, std::int64_t>> callsByEntry();

    // The cost the hook itself adds to one call (two clock reads and the counting),
    // measured once so that it can be taken out of the engine's share instead of billed
    // to it.
    static double hookOverheadNanoseconds();

private:
    bool m_installed = false;
    std::size_t m_hooked = 0;
};

} // namespace halvorn
