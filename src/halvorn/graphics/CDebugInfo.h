#pragma once

#include "halvorn/base/ILogListener.h"

#include <cstddef>
#include <deque>
#include <map>
#include <string>

namespace halvorn
{

// What the debug display shows: the most recent log lines and a table of named values.
// The graphics system registers it as a log listener, fills the values each frame the
// display is on, and hands it to CTextRenderer::draw.
class CDebugInfo : public ILogListener
{
public:
    using ValueTable = std::map<std::string, std::string>;

    CDebugInfo() = default;
    ~CDebugInfo() override = default;

    // Keeps "[source]: text" as the newest line, dropping the oldest beyond the maximum.
    void notify(const std::string& source, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                const std::string& text) override;

    // Inserts or replaces; the table holds one row per key.
    void setValue(const std::string& key, const std::string& value);

    // Lowering the maximum drops the oldest lines at once, so the list never holds more.
    void setMaxLines(int maxLines);
    int getMaxLines() const { return m_maxLines; }

    // Oldest first.
    const std::deque<std::string>& getLines() const { return m_lines; }
    // Ascending byte-wise key order: the order of the rows on screen, top first.
    const ValueTable& getValues() const { return m_values; }
    std::size_t getValueCount() const { return m_values.size(); }

private:
    int m_maxLines = 10;
    std::deque<std::string> m_lines;
    ValueTable m_values;
};

} // namespace halvorn
