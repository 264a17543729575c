#include "resource/IncludeExpansion.h"

#include "base/FileReading.h"

namespace
{
// "#include" followed by exactly one space and the opening quote: the states 0..9 of the
// matcher are the number of these characters seen so far.
constexpr const char DirectivePrefix[] = "#include \"";
constexpr std::size_t DirectivePrefixLength = sizeof(DirectivePrefix) - 1;

bool appendInclude(const std::string& name, std::string& output, std::string& failedName, std::string& reason)
{
    std::string content;
    const std::string path = std::string(ShaderIncludeFolder) + name;
    if (!readWholeFile(path, ShaderSource, content, reason))
    {
        failedName = name;
        reason = "included file \"" + path + "\" " + reason;
        return false;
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
    return true;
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
    output.clear();
    output.reserve(source.size());
    std::size_t matched = 0; // characters of DirectivePrefix seen
    std::string name;
    for (const char c : source)
    {
        if (matched == DirectivePrefixLength)
        {
            if (c != '"')
            {
                name += c;
                continue;
            }
            if (!appendInclude(name, output, failedName, reason))
            {
                return false;
            }
            matched = 0;
            name.clear();
            continue;
        }
        if (c == DirectivePrefix[matched])
        {
            ++matched;
            continue;
        }
        // A broken attempt is copied as it was; the breaking character is not examined
        // again, so a '#' that ends one attempt does not start another.
        output.append(DirectivePrefix, matched);
        output += c;
        matched = 0;
    }
    output.append(DirectivePrefix, matched);
    output += name;
    return true;
}
