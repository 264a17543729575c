/*
 * Hands out timestamp queries in order, creating a name only when a round takes more marks than
 * any before it, and reads them back by index.
 */
#include "halvorn/graphics/gl/CGpuTimestamps.h"

namespace halvorn
{

CGpuTimestamps::~CGpuTimestamps()
{
    if (!m_queries.empty())
    {
        glDeleteQueries(static_cast<GLsizei>(m_queries.size()), m_queries.data());
    }
}

int CGpuTimestamps::mark()
{
    if (m_used == MaxMarks)
    {
        return -1;
    }
    // After clear(), m_used runs through the existing names again before a new one is made.
    if (m_used == static_cast<int>(m_queries.size()))
    {
        GLuint query = 0;
        glGenQueries(1, &query);
        m_queries.push_back(query);
    }
    glQueryCounter(m_queries[static_cast<std::size_t>(m_used)], GL_TIMESTAMP);
    return m_used++;
}

std::uint64_t CGpuTimestamps::read(int index) const
{
    // Also covers the -1 of a refused mark() and indices from before clear().
    if (index < 0 || index >= m_used)
    {
        return 0;
    }
    GLuint64 nanoseconds = 0;
    glGetQueryObjectui64v(m_queries[static_cast<std::size_t>(index)], GL_QUERY_RESULT, &nanoseconds);
    return nanoseconds;
}

} // namespace halvorn
