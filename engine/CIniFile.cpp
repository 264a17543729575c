/*
 * Reads an INI-style text file into strings kept by section and key, and looks them up with a
 * default for what is absent. Loading is all or nothing: a failed load() leaves no values, so the
 * getters then return the caller's default.
 */
#include "engine/CIniFile.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <limits>

bool CIniFile::load(const std::string& path)
{
    m_values.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
    {
        return false;
    }

    std::string section;
    std::string line;
    while (std::getline(file, line))
    {
        // The file is opened in binary mode, so a CRLF line still ends in its carriage return
        // here.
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
                m_values.clear();
                return false;
            }
            // Text after the closing bracket is ignored. Keys that come before any header go under
            // the empty section name.
            section = line.substr(1, close - 1);
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string::npos)
        {
            m_values.clear();
            return false;
        }
        // The split is at the first '=' and nothing is trimmed: "a=b=c" stores "b=c" under "a". A
        // repeated key keeps its last value.
        m_values[section][line.substr(0, equals)] = line.substr(equals + 1);
    }
    // A read error (a directory opens but cannot be read) is no file at all.
    if (file.bad())
    {
        m_values.clear();
        return false;
    }
    return true;
}

bool CIniFile::hasValue(const std::string& section, const std::string& key) const
{
    const auto s = m_values.find(section);
    return s != m_values.end() && s->second.count(key) != 0;
}

std::string CIniFile::getString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const
{
    if (!hasValue(section, key))
    {
        return defaultValue;
    }
    return m_values.at(section).at(key);
}

int CIniFile::getInt(const std::string& section, const std::string& key, int defaultValue) const
{
    if (!hasValue(section, key))
    {
        return defaultValue;
    }
    const std::string& text = m_values.at(section).at(key);
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    // Parsing stops at the first character that is no digit, so "12px" gives 12, while "px" or a
    // number outside int gives the default.
    if (end == begin || errno == ERANGE || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
    {
        return defaultValue;
    }
    return static_cast<int>(value);
}
