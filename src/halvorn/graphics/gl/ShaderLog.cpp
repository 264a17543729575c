/*
 * Turns a shader compiler's log of many lines into one line that names the source file.
 * locateShaderLog gives each line to readPosition, whose helpers readNumber and skip share one
 * cursor and move it only past what they matched. Lines with a position are counted and the first
 * is rewritten with the name from sourceName; the others are joined and returned only when no line
 * had a position.
 */
#include "halvorn/graphics/gl/ShaderLog.h"

#include "halvorn/resource/IncludeExpansion.h"

#include <cctype>
#include <cstddef>
#include <sstream>

namespace halvorn
{

namespace
{
// Reads a run of digits at `at`, moving past it; false when there is none.
bool readNumber(const std::string& text, std::size_t& at, std::size_t& number)
{
    // Takes nine digits at most, so that the number fits 32 bits. In a longer run the tenth digit
    // stays unread, the separator expected next is not found, and the line counts as one without a
    // position.
    const std::size_t start = at;
    number = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0 && at - start < 9)
    {
        number = number * 10 + static_cast<std::size_t>(text[at] - '0');
        ++at;
    }
    return at > start;
}

bool skip(const std::string& text, std::size_t& at, const std::string& expected)
{
    // compare throws for a start beyond the end of the text; the cursor never gets there, as it
    // moves only past characters that were matched.
    if (text.compare(at, expected.size(), expected) != 0)
        return false;
    at += expected.size();
    return true;
}

// The position a message line starts with, where the rest of the message begins, and the
// kind ("error: ") a prefix before the position gave.
bool readPosition(const std::string& line, std::size_t& source, std::size_t& lineNumber, std::size_t& rest,
                  std::string& kind)
{
    std::size_t at = 0;
    if (skip(line, at, "ERROR: "))
        kind = "error: ";
    else if (skip(line, at, "WARNING: "))
        kind = "warning: ";
    if (!readNumber(line, at, source))
        return false;
    std::size_t column = 0;
    if (skip(line, at, ":") && readNumber(line, at, lineNumber))
    {
        // Mesa: "0:12(5): ", AMD and Intel: "0:12: ".
        if (skip(line, at, "(") && (!readNumber(line, at, column) || !skip(line, at, ")")))
            return false;
        if (!skip(line, at, ":"))
            return false;
    }
    else if (skip(line, at, "(") && readNumber(line, at, lineNumber) && skip(line, at, ")"))
    {
        // NVIDIA: "0(12) : ".
        skip(line, at, " ");
        if (!skip(line, at, ":"))
            return false;
    }
    else
    {
        return false;
    }
    while (at < line.size() && line[at] == ' ')
        ++at;
    rest = at;
    return true;
}

std::string sourceName(std::size_t source, const std::vector<std::string>& sources)
{
    if (source < sources.size() && !sources[source].empty())
        return sources[source];
    return "source string " + std::to_string(source);
}
} // namespace

std::string locateShaderLog(const std::string& log, const std::vector<std::string>& sources)
{
    std::istringstream lines(log);
    std::string line;
    std::string first;
    std::string unplaced;
    int placed = 0;
    while (std::getline(lines, line))
    {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.empty())
            continue;
        std::size_t source = 0, lineNumber = 0, rest = 0;
        std::string kind;
        if (!readPosition(line, source, lineNumber, rest, kind))
        {
            unplaced += (unplaced.empty() ? "" : "; ") + line;
            continue;
        }
        // Later placed messages are only counted: three of them end as the first one plus "(and 2
        // more messages)".
        if (placed++ > 0)
            continue;
        const std::size_t span = static_cast<std::size_t>(IncludeLineSpan);
        if (lineNumber > span)
        {
            source = lineNumber / span;
            lineNumber %= span;
        }
        // With a.frag as the first source, "ERROR: 0:12: 'x' : undeclared" becomes "a.frag:12:
        // error: 'x' : undeclared".
        first =
            sourceName(source, sources) + ":" + std::to_string(lineNumber) + ": " + kind + line.substr(rest);
    }
    if (placed == 0)
        return unplaced;
    return placed == 1 ? first : first + " (and " + std::to_string(placed - 1) + " more messages)";
}

} // namespace halvorn
