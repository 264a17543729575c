#include "tools/bench/CGlCallClock.h"

#include "tools/bench/GlEntryHook.h"

#include <algorithm>
#include <array>

namespace halvorn
{

namespace
{
// Entry points by their place in the generated list.
enum EntryIndex : std::size_t
{
#define HALVORN_GL_ENTRY(name) EntryIndex_##name,
#include "GlEntryList.inc"
#undef HALVORN_GL_ENTRY
    EntryCount
};

constexpr std::array<const char*, EntryCount> EntryNames = {
#define HALVORN_GL_ENTRY(name) #name,
#include "GlEntryList.inc"
#undef HALVORN_GL_ENTRY
};

std::array<std::int64_t, EntryCount> g_counts{};

// One list drives both directions so that no entry is left hooked by accident.
template <typename Visitor> void forEachEntry(Visitor&& visit)
{
#define HALVORN_GL_ENTRY(name) visit(TimedGlEntry<epoxy_##name, EntryIndex_##name>{}, #name);
#include "GlEntryList.inc"
#undef HALVORN_GL_ENTRY
}
} // namespace

GlCallTotals& glCallTotals()
{
    static GlCallTotals totals;
    return totals;
}

std::int64_t* glCallCounts()
{
    return g_counts.data();
}

CGlCallClock::~CGlCallClock()
{
    remove();
}

std::size_t CGlCallClock::getListedCount()
{
    return EntryCount;
}

bool CGlCallClock::install()
{
    if (m_installed)
        return true;
    m_hooked = 0;
    forEachEntry(
        [this](auto entry, const char* name)
        {
            if (decltype(entry)::install(name))
                ++m_hooked;
        });
    m_installed = m_hooked > 0;
    return m_installed;
}

void CGlCallClock::remove()
{
    if (!m_installed)
        return;
    forEachEntry([](auto entry, const char*) { decltype(entry)::remove(); });
    m_installed = false;
    m_hooked = 0;
}

void CGlCallClock::reset()
{
    glCallTotals() = GlCallTotals{};
    g_counts.fill(0);
}

std::vector<std::pair<std::string, std::int64_t>> CGlCallClock::callsByEntry()
{
    std::vector<std::pair<std::string, std::int64_t>> calls;
    for (std::size_t i = 0; i < EntryCount; ++i)
        if (g_counts[i] != 0)
            calls.emplace_back(EntryNames[i], g_counts[i]);
    return calls;
}

double CGlCallClock::hookOverheadNanoseconds()
{
    // The smallest of several batches: the hook's fixed cost, without the noise of
    // other processes that share the machine.
    constexpr int Batches = 20;
    constexpr int CallsPerBatch = 2000;
    double best = 1e9;
    for (int batch = 0; batch < Batches; ++batch)
    {
        reset();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < CallsPerBatch; ++i)
        {
            const auto inner = std::chrono::steady_clock::now();
            GlCallTotals& totals = glCallTotals();
            totals.nanoseconds +=
                std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - inner)
                    .count();
            ++totals.calls;
            ++g_counts[static_cast<std::size_t>(i) % EntryCount];
        }
        const double elapsed =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        // What the hook measures as driver time is already out of the engine's share;
        // only the rest of its cost must be taken out as well.
        const double inside = static_cast<double>(glCallTotals().nanoseconds) / CallsPerBatch;
        best = std::min(best, elapsed / CallsPerBatch - inside);
    }
    reset();
    return best;
}

} // namespace halvorn
