#include "tools/bench/CGlCallClock.h"

#include <algorithm>

namespace halvorn
{

GlCallTotals& glCallTotals()
{
    static GlCallTotals totals;
    return totals;
}

namespace
{
// One list drives both directions so that no entry is left hooked by accident.
template <typename Visitor> bool forEachPerFrameEntry(Visitor&& visit)
{
#define HALVORN_BENCH_ENTRY(name) visit(TimedGlEntry<epoxy_##name>{}, #name)
    return HALVORN_BENCH_ENTRY(glActiveTexture) && HALVORN_BENCH_ENTRY(glBindTexture) &&
           HALVORN_BENCH_ENTRY(glUseProgram) && HALVORN_BENCH_ENTRY(glBindVertexArray) &&
           HALVORN_BENCH_ENTRY(glBindBuffer) && HALVORN_BENCH_ENTRY(glDrawElements) &&
           HALVORN_BENCH_ENTRY(glDrawArrays) && HALVORN_BENCH_ENTRY(glUniformMatrix4fv) &&
           HALVORN_BENCH_ENTRY(glUniform1i) && HALVORN_BENCH_ENTRY(glUniform1f) &&
           HALVORN_BENCH_ENTRY(glUniform2f) && HALVORN_BENCH_ENTRY(glUniform3f) &&
           HALVORN_BENCH_ENTRY(glUniform4f) && HALVORN_BENCH_ENTRY(glUniform2fv) &&
           HALVORN_BENCH_ENTRY(glUniform3fv) && HALVORN_BENCH_ENTRY(glUniform4fv) &&
           HALVORN_BENCH_ENTRY(glBindFramebuffer) && HALVORN_BENCH_ENTRY(glDrawBuffers) &&
           HALVORN_BENCH_ENTRY(glDrawBuffer) && HALVORN_BENCH_ENTRY(glFramebufferTexture) &&
           HALVORN_BENCH_ENTRY(glFramebufferTexture2D) && HALVORN_BENCH_ENTRY(glClear) &&
           HALVORN_BENCH_ENTRY(glClearBufferfv) && HALVORN_BENCH_ENTRY(glClearColor) &&
           HALVORN_BENCH_ENTRY(glViewport) && HALVORN_BENCH_ENTRY(glEnable) &&
           HALVORN_BENCH_ENTRY(glDisable) && HALVORN_BENCH_ENTRY(glCullFace) &&
           HALVORN_BENCH_ENTRY(glDepthFunc) && HALVORN_BENCH_ENTRY(glFrontFace) &&
           HALVORN_BENCH_ENTRY(glBlendFunc) && HALVORN_BENCH_ENTRY(glGetError) &&
           HALVORN_BENCH_ENTRY(glGetIntegerv) && HALVORN_BENCH_ENTRY(glTexImage2D) &&
           HALVORN_BENCH_ENTRY(glPolygonMode) && HALVORN_BENCH_ENTRY(glGetUniformLocation) &&
           HALVORN_BENCH_ENTRY(glProgramUniformMatrix4fv) && HALVORN_BENCH_ENTRY(glProgramUniform1i) &&
           HALVORN_BENCH_ENTRY(glProgramUniform1f) && HALVORN_BENCH_ENTRY(glProgramUniform2f) &&
           HALVORN_BENCH_ENTRY(glProgramUniform3f) && HALVORN_BENCH_ENTRY(glProgramUniform4f) &&
           HALVORN_BENCH_ENTRY(glDepthMask) && HALVORN_BENCH_ENTRY(glScissor);
#undef HALVORN_BENCH_ENTRY
}
} // namespace

CGlCallClock::~CGlCallClock()
{
    remove();
}

bool CGlCallClock::install()
{
    if (m_installed)
        return true;
    m_installed =
        forEachPerFrameEntry([](auto entry, const char* name) { return decltype(entry)::install(name); });
    if (!m_installed)
        forEachPerFrameEntry(
            [](auto entry, const char*)
            {
                decltype(entry)::remove();
                return true;
            });
    return m_installed;
}

void CGlCallClock::remove()
{
    if (!m_installed)
        return;
    forEachPerFrameEntry(
        [](auto entry, const char*)
        {
            decltype(entry)::remove();
            return true;
        });
    m_installed = false;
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
        glCallTotals() = GlCallTotals{};
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < CallsPerBatch; ++i)
        {
            const auto inner = std::chrono::steady_clock::now();
            GlCallTotals& totals = glCallTotals();
            totals.nanoseconds +=
                std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - inner)
                    .count();
            ++totals.calls;
        }
        const double elapsed =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        // What the hook measures as driver time is already out of the engine's share;
        // only the rest of its cost must be taken out as well.
        const double inside = static_cast<double>(glCallTotals().nanoseconds) / CallsPerBatch;
        best = std::min(best, elapsed / CallsPerBatch - inside);
    }
    glCallTotals() = GlCallTotals{};
    return best;
}

} // namespace halvorn
