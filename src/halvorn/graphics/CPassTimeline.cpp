/*
 * Turns the begin and end calls of passes into timestamp marks, then into milliseconds per name.
 * onPassBegin and onPassEnd store mark indices in m_spans; the next startFrame reads them into
 * m_history, and averageOfLast works from that history alone.
 */
#include "halvorn/graphics/CPassTimeline.h"

#include <algorithm>

namespace halvorn
{

CPassTimeline::CPassTimeline()
{
    m_spans.reserve(64);
}

void CPassTimeline::startFrame()
{
    if (!m_spans.empty())
    {
        FramePassTimes frame;
        for (const Span& span : m_spans)
        {
            // A span whose pass did not end still has its end at -1 and adds no time.
            if (span.begin < 0 || span.end < 0)
            {
                continue;
            }
            const std::uint64_t from = m_marks.read(span.begin);
            const std::uint64_t to = m_marks.read(span.end);
            // The subtraction is unsigned, so an end at or before its begin counts as 0 instead of
            // wrapping. Nanoseconds become milliseconds: 2500000 gives 2.5.
            const double milliseconds = to > from ? static_cast<double>(to - from) * 1e-6 : 0.0;
            auto found = std::find_if(frame.begin(), frame.end(),
                                      [&](const PassTime& time) { return time.name == span.name; });
            if (found == frame.end())
            {
                frame.push_back({span.name, milliseconds});
            }
            else
            {
                found->milliseconds += milliseconds;
            }
        }
        m_history.push_back(std::move(frame));
        ++m_framesRead;
        if (m_history.size() > KeptFrames)
        {
            m_history.pop_front();
        }
    }
    // Spans hold indices into the marks, so both are emptied together.
    m_spans.clear();
    m_marks.clear();
    m_open = false;
}

void CPassTimeline::forget()
{
    m_spans.clear();
    m_marks.clear();
    m_open = false;
}

void CPassTimeline::onPassBegin(const char* pass)
{
    // Passes never nest; a begin without an end closes the open one first.
    if (m_open)
    {
        onPassEnd(pass, {});
    }
    Span span;
    span.name = pass;
    span.begin = m_marks.mark();
    m_spans.push_back(span);
    m_open = true;
}

void CPassTimeline::onPassEnd(const char* /*pass*/, const std::vector<PassImage>& /*images*/)
{
    if (m_open && !m_spans.empty())
    {
        m_spans.back().end = m_marks.mark();
    }
    m_open = false;
}

FramePassTimes CPassTimeline::averageOfLast(std::size_t frames) const
{
    if (m_history.empty())
    {
        return {};
    }
    FramePassTimes mean = m_history.back();
    const std::size_t count = std::min(frames, m_history.size());
    for (PassTime& pass : mean)
    {
        double sum = 0.0;
        std::size_t seen = 0;
        for (std::size_t i = m_history.size() - count; i < m_history.size(); ++i)
        {
            for (const PassTime& time : m_history[i])
            {
                if (time.name == pass.name)
                {
                    sum += time.milliseconds;
                    ++seen;
                }
            }
        }
        // The divisor is the number of entries found, not the frames asked for: a pass seen in 2
        // of 10 frames at 3 and 5 ms averages 4. With `frames` at 0 the result is 0.
        pass.milliseconds = seen > 0 ? sum / static_cast<double>(seen) : 0.0;
    }
    return mean;
}

} // namespace halvorn
