/*
 * Prepares shader sources for variants by inserting a block of #define lines. insertDefines finds
 * the place by skipping leading blanks and comments to look for a #version directive, and closes
 * the block with a #line directive. It neither sorts nor checks the names it gets: those jobs
 * belong to sortedDefineNames and areDefineNames.
 */
#include "halvorn/resource/ShaderDefines.h"

#include <algorithm>
#include <cctype>

namespace halvorn
{

namespace
{
bool isDefineName(const std::string& name)
{
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Past blanks and comments from `position`: where the first directive or statement starts.
std::size_t skipBlanksAndComments(const std::string& source, std::size_t position)
{
    while (position < source.size())
    {
        const char c = source[position];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            ++position;
        else if (source.compare(position, 2, "//") == 0)
            position = std::min(source.find('\n', position), source.size());
        else if (source.compare(position, 2, "/*") == 0)
        {
            const std::size_t end = source.find("*/", position + 2);
            position = end == std::string::npos ? source.size() : end + 2;
        }
        else
            break;
    }
    return position;
}

// Where the defines go: after the line of a leading #version directive, which must stay
// first, or else at the very start.
std::size_t insertionPoint(const std::string& source)
{
    std::size_t position = skipBlanksAndComments(source, 0);
    // Anything but a directive here means there is no leading #version, so the defines go before
    // even the opening comments.
    if (position >= source.size() || source[position] != '#')
        return 0;
    std::size_t word = position + 1;
    while (word < source.size() && (source[word] == ' ' || source[word] == '\t'))
        ++word;
    if (source.compare(word, 7, "version") != 0)
        return 0;
    const std::size_t lineEnd = source.find('\n', word);
    return lineEnd == std::string::npos ? source.size() : lineEnd + 1;
}
} // namespace

std::vector<std::string> sortedDefineNames(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    // std::unique drops only adjacent repeats, which is why the sort comes first: B, A, B becomes
    // A, B, B and then A, B.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool areDefineNames(const std::vector<std::string>& names)
{
    return std::all_of(names.begin(), names.end(), isDefineName);
}

std::string insertDefines(const std::string& source, const std::vector<std::string>& names)
{
    if (names.empty())
        return source;
    const std::size_t at = insertionPoint(source);
    std::string output = source.substr(0, at);
    // A #version line that ends the source without a newline would otherwise run into the first
    // #define.
    if (!output.empty() && output.back() != '\n')
        output += '\n';
    const auto nextLine = std::count(output.begin(), output.end(), '\n') + 1;
    for (const std::string& name : names)
        output += "#define " + name + "\n";
    output += "#line " + std::to_string(nextLine) + "\n";
    output += source.substr(at);
    return output;
}

} // namespace halvorn
