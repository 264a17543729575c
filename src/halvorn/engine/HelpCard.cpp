#include "halvorn/engine/HelpCard.h"

#include "halvorn/window/KeyTable.h"

#include <cstddef>

namespace halvorn
{

namespace
{
// Where the words start after the keys.
constexpr std::size_t KeyColumn = 9;

void appendKeys(const KeyTable& table, std::vector<std::string>& lines)
{
    for (const KeyBinding& binding : table.keys)
    {
        // A key described with the row before it.
        if (binding.keys == nullptr)
        {
            continue;
        }
        // Each line of the words under the one before, the keys on the first.
        std::string keys = binding.keys;
        const std::string words = binding.words;
        for (std::size_t start = 0; start != std::string::npos;)
        {
            const std::size_t end = words.find('\n', start);
            keys.resize(KeyColumn, ' ');
            lines.push_back(keys + words.substr(start, end == std::string::npos ? end : end - start));
            keys.clear();
            start = end == std::string::npos ? end : end + 1;
        }
    }
}
} // namespace

std::vector<std::string> helpCardLines(const KeyTable& mode, const KeyTable& engine)
{
    std::vector<std::string> lines{mode.title, ""};
    appendKeys(mode, lines);
    lines.push_back("");
    appendKeys(engine, lines);
    return lines;
}

} // namespace halvorn
