/*
 * Parses an INI file into two stores: a map by section and key that answers the lookups, and an
 * ordered list of section headers and key lines with their line numbers. Loading either fills both
 * from the whole file or leaves both empty. The typed getters share one lookup, so a missing
 * section and a missing key both end in the caller's default.
 */
#include "base/CIniFile.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <utility>

void CIniFile::clear()
{
    m_values.clear();
    m_lines.clear();
}

bool CIniFile::load(const std::string& path)
{
    // Cleared before opening, so that a failed reload cannot leave the previous file's values
    // behind.
    clear();
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
    {
        return false;
    }

    std::string section;
    std::string line;
    int number = 0;
    while (std::getline(file, line))
    {
        ++number;
        // The file is opened in binary and getline drops only the newline, so a CRLF file still
        // has its carriage return here.
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#')
        {
            continue;
        }
        if (line[0] == '[')
        {
            const auto close = line.find(']');
            if (close == std::string::npos)
            {
                clear();
                return false;
            }
            // For "[window]" the bracket closes at index 7, so six characters from index 1 give
            // "window"; anything after the bracket is ignored.
            section = line.substr(1, close - 1);
            m_lines.push_back({number, true, section, "", ""});
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string::npos)
        {
            clear();
            return false;
        }
        // Splits at the first equals sign: "a=b=c" gives key "a" and value "b=c". Nothing is
        // trimmed, so spaces around the sign stay in the key and value.
        Line keyLine{number, false, section, line.substr(0, equals), line.substr(equals + 1)};
        // A repeated key overwrites the earlier value here, while m_lines keeps both. This must
        // come before keyLine is moved from.
        m_values[section][keyLine.key] = keyLine.value;
        m_lines.push_back(std::move(keyLine));
    }
    // A read error (a directory opens but cannot be read) is no file at all.
    if (file.bad())
    {
        clear();
        return false;
    }
    return true;
}

// The pointer refers into m_values, so it must not be kept across clear or load.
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
    // strtoll sets errno on overflow but never resets it, so a stale ERANGE would reject a good
    // number.
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin || errno == ERANGE || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
    {
        return defaultValue;
    }
    return static_cast<int>(value);
}
