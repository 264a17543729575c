#pragma once

#include "halvorn/base/FileReading.h"

#include <map>
#include <string>
#include <vector>

namespace halvorn
{

// A plain INI reader: sections of key=value lines, nothing trimmed, '#' comments
// only in the first column. Used for the startup file, materials and shader programs.
class CIniFile
{
public:
    // A header or key line as it was read, so a caller can say which line of the file a
    // setting came from. Headers have an empty key.
    struct Line
    {
        int number; // 1 for the first line of the file
        bool header;
        std::string section;
        std::string key;
        std::string value;
    };

    // Replaces all stored values with those of the file; false (and nothing kept)
    // when the file cannot be read (see readWholeFile; read as a file of `kind`, which
    // names it in a refusal) or has a header without ']' or a key line without '=', with
    // the reason in `error` when given. A UTF-8 byte-order mark before the first line is
    // skipped.
    bool load(const std::string& path, std::string* error = nullptr, const FileKind& kind = SettingsFile);

    bool hasValue(const std::string& section, const std::string& key) const;
    std::string getString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) const;
    // Decimal with optional sign and trailing garbage ignored; the default when no
    // digit can be read or the number does not fit 32 bits.
    int getInt(const std::string& section, const std::string& key, int defaultValue) const;

    // All sections with their keys, in name order (shader program files walk them).
    const std::map<std::string, std::map<std::string, std::string>>& getSections() const { return m_values; }
    // Every header and key line in file order (empty lines and comments left out).
    const std::vector<Line>& getLines() const { return m_lines; }

private:
    // The stored value, or null when the section or the key is absent.
    const std::string* find(const std::string& section, const std::string& key) const;

    void clear();

    std::map<std::string, std::map<std::string, std::string>> m_values;
    std::vector<Line> m_lines;
};

} // namespace halvorn
