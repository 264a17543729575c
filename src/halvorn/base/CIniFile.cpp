/*
 * Reads an INI file into two views: a map from section and key to value for lookups, and a list of
 * header and key lines in file order. load() fills both in one pass and empties both if a line is
 * malformed, so a caller never sees half a file. The getters go through find() and fall back to
 * the caller's default.
 */
#include "halvorn/base/CIniFile.h"

#include "halvorn/base/FileReading.h"
#include "halvorn/base/TextEncoding.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <utility>

namespace halvorn
{

void CIniFile::clear()
{
    m_values.clear();
    m_lines.clear();
}

bool CIniFile::load(const std::string& path, std::string* error, const FileKind& kind)
{
    clear();
    std::string text;
    std::string reason;
    if (!readWholeFile(path, kind, text, reason))
    {
        if (error != nullptr)
        {
            *error = reason;
        }
        return false;
    }
    // Left in place, the mark would become part of the first line and hide a '[' or '#' there.
    std::size_t start = hasUtf8ByteOrderMark(text) ? Utf8ByteOrderMark.size() : 0;
    std::string section;
    int number = 0;
    // A line ends at a line feed; the last one needs none.
    while (start < text.size())
    {
        ++number;
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        // After a last line without a line feed this is one past the size, which ends the loop.
        start = end + 1;
        // Accepts files with CR LF line ends; otherwise the '\r' would stay in the values.
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        // A line of spaces is not empty, and a '#' after a space starts no comment; both go on to
        // the '=' test.
        if (line.empty() || line[0] == '#')
        {
            continue;
        }
        const char* problem = nullptr;
        if (line[0] == '[')
        {
            const auto close = line.find(']');
            if (close != std::string::npos)
            {
                // The first ']' ends the name and the rest of the line is ignored: "[ab]x" gives
                // "ab".
                section = line.substr(1, close - 1);
                m_lines.push_back({number, true, section, "", ""});
                continue;
            }
            problem = "a section header without ']'";
        }
        else
        {
            // Splits at the first '=', so "a=b=c" is key "a" with value "b=c". Keys before any
            // header belong to the section "".
            const auto equals = line.find('=');
            if (equals != std::string::npos)
            {
                Line keyLine{number, false, section, line.substr(0, equals), line.substr(equals + 1)};
                // A repeated key replaces the earlier value here, while m_lines keeps both lines.
                m_values[section][keyLine.key] = keyLine.value;
                m_lines.push_back(std::move(keyLine));
                continue;
            }
            problem = "neither [section], key=value nor #comment (no '=')";
        }
        clear();
        if (error != nullptr)
        {
            *error = "not a valid INI file: line " + std::to_string(number) + ": " + problem;
        }
        return false;
    }
    return true;
}

// The pointer leads into m_values and is valid until the next load().
const std::string* CIniFile::find(const std::string& section, const std::string& key) const
{
    const auto s = m_values.find(section);
    if (s == m_values.end())
    {
        return nullptr;
    }
    const auto k = s->second.find(key);
    return k == s->second.end() ? nullptr : &k->second;
}

bool CIniFile::hasValue(const std::string& section, const std::string& key) const
{
    return find(section, key) != nullptr;
}

std::string CIniFile::getString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const
{
    // A key with nothing after '=' counts as present and gives an empty string, not the default.
    const std::string* value = find(section, key);
    return value != nullptr ? *value : defaultValue;
}

int CIniFile::getInt(const std::string& section, const std::string& key, int defaultValue) const
{
    const std::string* text = find(section, key);
    if (text == nullptr)
    {
        return defaultValue;
    }
    const char* begin = text->c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but never resets it, so an old ERANGE would spoil a good
    // number.
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    // "12px" gives 12; "px" has no digits and 3000000000 exceeds int, so both give the default.
    if (end == begin || errno == ERANGE || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
    {
        return defaultValue;
    }
    return static_cast<int>(value);
}

} // namespace halvorn
