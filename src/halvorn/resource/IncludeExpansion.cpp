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

// A #line directive may not come before #version, which must open the text.
bool hasCode(const std::string& output)
{
    return output.find_first_not_of(" \t\r\n") != std::string::npos;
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
    output.reserve(source.size());
    includes.clear();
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
            if (!readInclude(name, path, content, failedName, reason))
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
