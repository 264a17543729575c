/*
 * Keeps a bounded queue of log lines and a sorted table of values. Lines enter at the back and
 * leave at the front.
 */
#include "halvorn/graphics/CDebugInfo.h"

#include <algorithm>

namespace halvorn
{

void CDebugInfo::notify(const std::string& source, std::uint32_t, std::uint32_t, std::uint32_t,
                        const std::string& text)
{
    m_lines.push_back("[" + source + "]: " + text);
    // Each call adds one line, so dropping one restores the limit; with a maximum of 0 the new
    // line itself goes.
    if (static_cast<int>(m_lines.size()) > m_maxLines)
    {
        m_lines.pop_front();
    }
}

void CDebugInfo::setValue(const std::string& key, const std::string& value)
{
    // Assigning into the existing row reuses its string instead of building a new node.
    const auto found = m_values.find(key);
    if (found != m_values.end())
    {
        found->second = value;
        return;
    }
    m_values.emplace(key, value);
}

void CDebugInfo::setMaxLines(int maxLines)
{
    // A negative maximum would make the loop pop from an empty deque.
    m_maxLines = std::max(0, maxLines);
    while (static_cast<int>(m_lines.size()) > m_maxLines)
    {
        m_lines.pop_front();
    }
}

} // namespace halvorn
