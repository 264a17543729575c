/*
 * Checks the names written in JSON objects and INI files against tables of known members, and
 * words the warnings about what does not fit. For JSON, a CMemberReader notes the names asked for
 * through get and has, and finish compares them with the names the object holds, so finish has to
 * come after the last read. INI files need no reader: checkIniMembers goes over the parsed lines
 * in one pass. Both paths look names up with MemberTable::find and take their suggestions from
 * closestName.
 */
#include "halvorn/base/MemberTable.h"

#include "halvorn/base/CIniFile.h"
#include "halvorn/base/Log.h"

#include <algorithm>
#include <cctype>

namespace halvorn
{

const char* memberTypeName(EMemberType type)
{
    switch (type)
    {
    case EMemberType::String:
        return "string";
    case EMemberType::Path:
        return "path";
    case EMemberType::Choice:
        return "word";
    case EMemberType::Number:
        return "number";
    case EMemberType::WholeNumber:
        return "whole number";
    case EMemberType::Boolean:
        return "true or false";
    case EMemberType::Vec3:
        return "[x, y, z]";
    case EMemberType::Size:
        return "[width, height]";
    case EMemberType::Object:
        return "object";
    case EMemberType::List:
        return "list of objects";
    case EMemberType::KeyList:
        return "list of key names";
    }
    // Reached only by a value outside the enumerators; with no default case above, a compiler can
    // still warn about an enumerator left out.
    return "value";
}

const MemberInfo* MemberTable::find(const std::string& name) const
{
    for (const MemberInfo& member : members)
    {
        if (name == member.name)
        {
            // Points into members, so the result holds until that vector changes; of two members
            // with the same name the first is found.
            return &member;
        }
    }
    return nullptr;
}

std::vector<const MemberTable*> withNestedTables(const std::vector<const MemberTable*>& tables)
{
    std::vector<const MemberTable*> all;
    // A stack filled in reverse, so that popping from the back gives the written order: for tables
    // A and B with C nested in A, the result is A, C, B.
    std::vector<const MemberTable*> pending(tables.rbegin(), tables.rend());
    while (!pending.empty())
    {
        const MemberTable* table = pending.back();
        pending.pop_back();
        // This also ends the walk when tables nest in each other in a circle.
        if (std::find(all.begin(), all.end(), table) != all.end())
        {
            continue;
        }
        all.push_back(table);
        for (auto member = table->members.rbegin(); member != table->members.rend(); ++member)
        {
            pending.insert(pending.end(), member->entries.rbegin(), member->entries.rend());
        }
    }
    return all;
}

namespace
{
std::string lowered(const std::string& text)
{
    std::string result = text;
    // std::tolower is undefined for negative values other than EOF, so the lambda takes its
    // letters as unsigned char.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

std::string withoutBlanks(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    // Text that is empty or all blanks stops here: substr would throw for a start of npos.
    if (first == std::string::npos)
    {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Letters inserted, removed, changed or two neighbours swapped (optimal string alignment).
std::size_t editDistance(const std::string& a, const std::string& b)
{
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    // d[i][j] is the number of edits that turn the first i letters of a into the first j of b; row
    // 0 and column 0 stand for an empty side, where the cost is the length of the other.
    std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
    for (std::size_t i = 0; i <= n; ++i)
    {
        d[i][0] = i;
    }
    for (std::size_t j = 0; j <= m; ++j)
    {
        d[0][j] = j;
    }
    for (std::size_t i = 1; i <= n; ++i)
    {
        for (std::size_t j = 1; j <= m; ++j)
        {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // A swap of neighbours counts as one edit: "nmae" against "name" takes d[1][1] + 1 = 1
            // at i = j = 3, where two changed letters would cost 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
            {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[n][m];
}

// Joins the names with a comma and a space and adds no quotes; no names give an empty text.
std::string quotedList(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
    {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

// What a value is, as a warning names it: "a string", "a list of 2 numbers", "a list
// holding a string" (a list's length or contents are what is wrong when a list is expected).
std::string jsonTypeName(const Json::Value& value)
{
    switch (value.type())
    {
    case Json::nullValue:
        return "null";
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
        return "a number";
    case Json::stringValue:
        return "a string";
    case Json::booleanValue:
        return value.asBool() ? "true" : "false";
    case Json::arrayValue:
        if (value.empty())
        {
            return "an empty list";
        }
        // The first element that is no number decides, and a nested list is named in turn: [1,
        // ["a"]] is "a list holding a list holding a string".
        for (const Json::Value& element : value)
        {
            if (!element.isNumeric())
            {
                return "a list holding " + jsonTypeName(element);
            }
        }
        return "a list of " +
               (value.size() == 1 ? std::string("one number") : std::to_string(value.size()) + " numbers");
    case Json::objectValue:
        return "an object";
    }
    return "a value";
}
} // namespace

std::string closestName(const std::string& written, const std::vector<std::string>& known)
{
    // A name that differs in case or outer blanks alone wins before any distance is measured, so a
    // near neighbour earlier in the list cannot take its place.
    const std::string plain = lowered(withoutBlanks(written));
    for (const std::string& name : known)
    {
        if (plain == lowered(name))
        {
            return name;
        }
    }
    std::string best;
    std::size_t bestDistance = 0;
    for (const std::string& name : known)
    {
        // Names under five letters get one edit, since two would change half of a four-letter name
        // and suggest unrelated words.
        const std::size_t allowed = name.size() < 5 ? 1 : 2;
        const std::size_t distance = editDistance(plain, lowered(name));
        // The strict comparison keeps the earlier of two equally close names; best.empty() lets
        // the first candidate in while bestDistance is still 0.
        if (distance <= allowed && (best.empty() || distance < bestDistance))
        {
            best = name;
            bestDistance = distance;
        }
    }
    return best;
}

// The object and the table are held by reference and must outlive the reader.
CMemberReader::CMemberReader(const Json::Value& object, const MemberTable& table, std::string path)
    : m_object(object), m_table(table), m_path(std::move(path))
{
}

const Json::Value& CMemberReader::get(const char* name)
{
    if (m_table.find(name) == nullptr)
    {
        logMessage("resource", std::string("the reader of ") + m_table.id + " asks for \"" + name +
                                   "\", which its table of members lacks");
    }
    // Marked even when the object lacks the member; that is harmless, as finish goes over the
    // names that are written.
    m_used.insert(name);
    // JsonCpp does not allow a lookup by name in a number, a string or a list, so a value that is
    // no object reads as if the member were absent.
    if (!m_object.isObject())
    {
        return Json::Value::nullSingleton();
    }
    return m_object[name];
}

// get is called for its note in m_used. A member written as null gives true here, though get
// returns null for it as for an absent one.
bool CMemberReader::has(const char* name)
{
    get(name);
    return m_object.isObject() && m_object.isMember(name);
}

std::string CMemberReader::pathOf(const std::string& name) const
{
    return m_path.empty() ? name : m_path + "." + name;
}

std::vector<std::string> CMemberReader::tableNames() const
{
    std::vector<std::string> names;
    for (const MemberInfo& member : m_table.members)
    {
        names.emplace_back(member.name);
    }
    return names;
}

void CMemberReader::warnWrongType(const char* name)
{
    const MemberInfo* member = m_table.find(name);
    if (member == nullptr)
    {
        return;
    }
    const Json::Value& value = m_object[name];
    std::string text = pathOf(name) + ": expected " + memberTypeName(member->type) + " (such as " +
                       member->example + "), not " + jsonTypeName(value);
    // An empty default leaves this part out; the pointer itself must not be null.
    if (member->defaultValue[0] != '\0')
    {
        text += std::string("; the default, ") + member->defaultValue + ", is used";
    }
    m_warnings.push_back(text);
}

std::string CMemberReader::describeMissing(const char* name, const std::string& expected) const
{
    std::string text = expected;
    // A member that is present but refused needs no hint about its spelling, so the expected text
    // comes back alone.
    if (!m_object.isObject() || m_object.isMember(name))
    {
        return text;
    }
    const std::vector<std::string> known = tableNames();
    for (const std::string& written : m_object.getMemberNames())
    {
        // A written name the table knows is a member in its own right, however close it is to the
        // missing one.
        if (m_table.find(written) == nullptr && closestName(written, known) == name)
        {
            return text + "; \"" + written + "\" is written there: did you mean \"" + name + "\"?";
        }
    }
    return text;
}

void CMemberReader::finish(std::vector<std::string>& warnings)
{
    warnings.insert(warnings.end(), m_warnings.begin(), m_warnings.end());
    // Cleared once handed over, so a second call does not repeat these, though it would report the
    // unused names again.
    m_warnings.clear();
    if (!m_object.isObject())
    {
        return;
    }
    const std::vector<std::string> known = tableNames();
    for (const std::string& written : m_object.getMemberNames())
    {
        if (m_used.count(written) != 0)
        {
            continue;
        }
        const std::string where = pathOf(written);
        // The table knows this name but the reader did not ask for it, so a spelling hint would
        // mislead.
        if (m_table.find(written) != nullptr)
        {
            warnings.push_back(where + ": does nothing here, ignored");
            continue;
        }
        const std::string close = closestName(written, known);
        if (!close.empty())
        {
            warnings.push_back(where + ": unknown member, ignored; did you mean \"" + close + "\"?");
        }
        else
        {
            warnings.push_back(where + ": unknown member, ignored (known here: " + quotedList(known) + ")");
        }
    }
}

void checkIniMembers(const CIniFile& ini, const MemberTable& table, std::vector<std::string>& warnings)
{
    std::vector<std::string> sections;
    for (const MemberInfo& member : table.members)
    {
        sections.emplace_back(member.name);
    }
    for (const CIniFile::Line& line : ini.getLines())
    {
        const std::string where = "line " + std::to_string(line.number) + ": ";
        // Null for an unknown section, and also for a line before the first header unless the
        // table names an empty section.
        const MemberInfo* section = table.find(line.section);
        if (line.header)
        {
            if (section != nullptr)
            {
                continue;
            }
            const std::string close = closestName(line.section, sections);
            warnings.push_back(where + "[" + line.section + "] is an unknown section, ignored with its keys" +
                               (close.empty() ? " (known: " + quotedList(sections) + ")"
                                              : "; did you mean [" + close + "]?"));
            continue;
        }
        if (section == nullptr)
        {
            // Keys of an unknown section stay silent, as the warning for its header covers them.
            if (line.section.empty())
            {
                warnings.push_back(where + "'" + line.key + "=' comes before any section, ignored");
            }
            continue;
        }
        std::vector<std::string> keys;
        // The first table alone describes the keys of a section; without one, keys stays empty and
        // closestName has nothing to suggest.
        const MemberTable* entries = section->entries.empty() ? nullptr : section->entries.front();
        if (entries != nullptr && entries->find(line.key) != nullptr)
        {
            continue;
        }
        if (entries != nullptr)
        {
            for (const MemberInfo& key : entries->members)
            {
                keys.emplace_back(key.name);
            }
        }
        const std::string close = closestName(line.key, keys);
        std::string text = where + "[" + line.section + "] " + line.key + "= is an unknown key, ignored";
        if (!close.empty())
        {
            // The key "width " is not found, yet equals "width" once stripped, so the hint points
            // at the blanks instead of the spelling.
            text += "; did you mean " + close + "=" +
                    (withoutBlanks(line.key) == close ? " (no blanks around '=')" : std::string()) + "?";
        }
        else
        {
            text += " (known: " + quotedList(keys) + ")";
        }
        warnings.push_back(text);
    }
}

} // namespace halvorn
