/*
 * Measures GPU time between begin() and end() with two timestamp queries, rotating through a ring
 * of pairs so that no read has to wait for the GPU. end() marks its pair pending and moves m_next
 * on; latestSeconds() collects the pending pairs whose results are in. GL calls are made
 * throughout, so the context must be current.
 */
#include "halvorn/graphics/gl/CGpuFrameTimer.h"

namespace halvorn
{

CGpuFrameTimer::~CGpuFrameTimer()
{
    for (const Pair& pair : m_pairs)
    {
        if (pair.begin != 0)
        {
            const GLuint names[] = {pair.begin, pair.end};
            glDeleteQueries(2, names);
        }
    }
}

void CGpuFrameTimer::begin()
{
    Pair& pair = m_pairs[static_cast<std::size_t>(m_next)];
    if (pair.pending)
    {
        // Four frames on and still not in: that result is given up, its queries reused.
        pair.pending = false;
    }
    if (pair.begin == 0)
    {
        GLuint names[2] = {0, 0};
        glGenQueries(2, names);
        pair.begin = names[0];
        pair.end = names[1];
    }
    glQueryCounter(pair.begin, GL_TIMESTAMP);
    m_open = true;
}

void CGpuFrameTimer::end()
{
    // With no begin() open there is no start time to pair with: nothing is issued and m_next
    // stays.
    if (!m_open)
    {
        return;
    }
    Pair& pair = m_pairs[static_cast<std::size_t>(m_next)];
    glQueryCounter(pair.end, GL_TIMESTAMP);
    pair.pending = true;
    m_open = false;
    m_next = (m_next + 1) % Frames;
}

double CGpuFrameTimer::latestSeconds()
{
    // Oldest first, so that the newest result that has come in is the one kept.
    for (int i = 0; i < Frames; ++i)
    {
        // After end(), m_next is the oldest slot: at 3 the order is 3, 0, 1, 2.
        Pair& pair = m_pairs[static_cast<std::size_t>((m_next + i) % Frames)];
        if (!pair.pending)
        {
            continue;
        }
        GLint available = 0;
        // The end query is issued after the begin query, so its result comes in last.
        glGetQueryObjectiv(pair.end, GL_QUERY_RESULT_AVAILABLE, &available);
        if (available == 0)
        {
            continue;
        }
        GLuint64 begin = 0;
        GLuint64 end = 0;
        glGetQueryObjectui64v(pair.begin, GL_QUERY_RESULT, &begin);
        glGetQueryObjectui64v(pair.end, GL_QUERY_RESULT, &end);
        pair.pending = false;
        // Nanoseconds to seconds: 2,000,000 gives 0.002. The comparison keeps the unsigned
        // difference from wrapping.
        m_latest = end >= begin ? static_cast<double>(end - begin) * 1e-9 : -1.0;
    }
    return m_latest;
}

} // namespace halvorn
