#include "halvorn/resource/IncludeExpansion.h"

#include "halvorn/base/FileReading.h"

#include <algorithm>

namespace halvorn
{

namespace
{
// "#include" followed by exactly one space and the opening quote: the states 0..9 of the
// matcher are the number of these characters seen so far.
constexpr const char DirectivePrefix[] = "#include \"";
constexpr std::size_t DirectivePrefixLength = sizeof(DirectivePrefix) - 1;

bool readInclude(const std::string& name, const std::string& path, std::string& content,
                 std::string& failedName, std::string& reason)
{
    if (!readWholeFile(path, ShaderSource, content, reason))
    {
        failedName = name;
        reason = "included file \"" + path + "\" " + reason;
        return false;
    }
    return true;
}

// Only blanks since the last line break (or the start) of the output.
bool atLineStart(const std::string& output)
{
    for (auto c = output.rbegin(); c != output.rend(); ++c)
    {
        if (*c == '\n')
            return true;
        if (*c != ' ' && *c != '\t')
            return false;
    }
    return true;
}

// Calls `code(i)` for each character of `text` that is not inside a comment (a //
// comment to its line's end, a /* */ comment, unterminated ones to the end of the text);
// stops and returns true when `code` does.
template <typename Code> bool forEachCodeCharacter(const std::string& text, Code code)
{
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text.compare(i, 2, "//") == 0)
        {
            i = text.find('\n', i);
            if (i == std::string::npos)
                return false;
            continue;
        }
        if (text.compare(i, 2, "/*") == 0)
        {
            i = text.find("*/", i + 2);
            if (i == std::string::npos)
                return false;
            ++i;
            continue;
        }
        if (code(i))
            return true;
    }
    return false;
}

// A #line directive may not come before #version, which must open the text; only blanks
// and comments may stand before it.
bool hasCode(const std::string& output)
{
    return forEachCodeCharacter(output, [&](std::size_t i)
                                { return output[i] != ' ' && output[i] != '\t' && output[i] != '\r' && output[i] != '\n'; });
}

int lineAt(const std::string& text, std::size_t position)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
}

// The driver reads a source only up to a NUL and would then report something else
// entirely (no main, an unterminated block).
bool hasNul(const std::string& text, int& line)
{
    const std::size_t at = text.find('\0');
    if (at == std::string::npos)
        return false;
    line = lineAt(text, at);
    return true;
}

// An include directive in an included file, outside comments: it would reach the driver
// unexpanded, which then says it finds no such file.
bool findNestedInclude(const std::string& text, std::string& name, int& line)
{
    return forEachCodeCharacter(text,
                                [&](std::size_t i)
                                {
                                    if (text.compare(i, DirectivePrefixLength, DirectivePrefix) != 0)
                                        return false;
                                    const std::size_t begin = i + DirectivePrefixLength;
                                    const std::size_t end = text.find('"', begin);
                                    if (end == std::string::npos)
                                        return false;
                                    name = text.substr(begin, end - begin);
                                    line = lineAt(text, i);
                                    return true;
                                });
}

// What makes an included file unusable, as the reason of a failed expansion.
bool checkInclude(const std::string& name, const std::string& path, const std::string& content,
                  std::string& failedName, std::string& reason)
{
    int line = 0;
    std::string nested;
    if (hasNul(content, line))
    {
        reason = "included file \"" + path + "\" has a NUL byte at line " + std::to_string(line);
    }
    else if (findNestedInclude(content, nested, line))
    {
        reason = "included file \"" + path + "\" line " + std::to_string(line) + " includes \"" + nested +
                 "\": includes are not nested; include \"" + nested + "\" from the stage source";
    }
    else
    {
        return true;
    }
    failedName = name;
    return false;
}

std::string lineDirective(int line, std::size_t sourceString)
{
    return "#line " + std::to_string(line) + " " + std::to_string(sourceString) + "\n";
}

// The source-string number of an include file: its place in the list, from 1.
std::size_t sourceStringOf(const std::string& path, std::vector<std::string>& includes)
{
    const auto found = std::find(includes.begin(), includes.end(), path);
    if (found != includes.end())
        return static_cast<std::size_t>(found - includes.begin()) + 1;
    includes.push_back(path);
    return includes.size();
}
} // namespace

bool expandIncludes(const std::string& source, std::string& output)
{
    std::string failedName, reason;
    return expandIncludes(source, output, failedName, reason);
}

bool expandIncludes(const std::string& source, std::string& output, std::string& failedName,
                    std::string& reason)
{
    std::vector<std::string> includes;
    return expandIncludes(source, output, failedName, reason, includes);
}

bool expandIncludes(const std::string& source, std::string& output, std::string& failedName,
                    std::string& reason, std::vector<std::string>& includes)
{
    output.clear();
    includes.clear();
    int nulLine = 0;
    if (hasNul(source, nulLine))
    {
        failedName.clear();
        reason = "has a NUL byte at line " + std::to_string(nulLine);
        return false;
    }
    output.reserve(source.size());
    std::size_t matched = 0; // characters of DirectivePrefix seen
    std::string name;
    int line = 1; // of the source, where the current character stands
    bool directiveStartsLine = false;
    bool recountAtNextLine = false;
    for (const char c : source)
    {
        if (matched == DirectivePrefixLength)
        {
            if (c != '"')
            {
                name += c;
                line += c == '\n' ? 1 : 0;
                continue;
            }
            const std::string path = std::string(ShaderIncludeFolder) + name;
            std::string content;
            if (!readInclude(name, path, content, failedName, reason) ||
                !checkInclude(name, path, content, failedName, reason))
            {
                return false;
            }
            // Every file gets its number, also one inserted without #line, so that the list
            // names all the files the text depends on.
            const std::size_t sourceString = sourceStringOf(path, includes);
            if (directiveStartsLine && hasCode(output))
            {
                content = lineDirective(static_cast<int>(sourceString) * IncludeLineSpan + 1, sourceString) +
                          content;
                if (content.back() != '\n')
                    content += '\n';
                // The rest of the directive's line is that line of the text again.
                content += lineDirective(line, 0);
            }
            else
            {
                recountAtNextLine = true;
            }
            // Every include may be within the limit and the sum far beyond it (one file
            // included a thousand times).
            if (output.size() + content.size() > ShaderSource.maxBytes)
            {
                failedName = name;
                reason = "with its includes expanded is more than the " + describeLimit(ShaderSource);
                return false;
            }
            output += content;
            matched = 0;
            name.clear();
            continue;
        }
        if (c == DirectivePrefix[matched])
        {
            if (matched == 0)
                directiveStartsLine = atLineStart(output);
            ++matched;
            continue;
        }
        // A broken attempt is copied as it was; the breaking character is not examined
        // again, so a '#' that ends one attempt does not start another.
        output.append(DirectivePrefix, matched);
        output += c;
        matched = 0;
        if (c == '\n')
        {
            ++line;
            if (recountAtNextLine)
            {
                output += lineDirective(line, 0);
                recountAtNextLine = false;
            }
        }
    }
    output.append(DirectivePrefix, matched);
    output += name;
    return true;
}

} // namespace halvorn
