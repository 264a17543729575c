#pragma once

#include <json/value.h>

#include <set>
#include <string>
#include <vector>

namespace halvorn
{

class CIniFile;

// What a member of a data file holds, as the reference of the files names it.
enum class EMemberType
{
    String,      // any text
    Path,        // a file, relative to the working directory
    Choice,      // one of a few words, listed in the member's meaning
    Number,      // integer or real
    WholeNumber, // an integer
    Boolean,     // true or false
    Vec3,        // [x, y, z]
    Size,        // [width, height]
    Object,      // an object of the members of `entries[0]`
    List,        // a list of objects, each of one of the tables in `entries`
    KeyList,     // a list of key names
};

// The words the reference of the files uses for a type ("[x, y, z]", "list of objects").
const char* memberTypeName(EMemberType type);

struct MemberTable;

// One member a reader knows: what the reference says of it, and what the reader checks.
struct MemberInfo
{
    const char* name;
    EMemberType type;
    bool required;
    // "radians", "seconds", "world units"; empty when the member has no unit.
    const char* unit;
    // What an absent member means ("none", "[0, 0, 1]"); empty for a required member.
    const char* defaultValue;
    // A value as it is written in a file (JSON, or the text after '=' in an INI file).
    const char* example;
    const char* meaning;
    // The tables of an Object or of the entries of a List (several when an entry's kind
    // decides its members, as an animation's "type" does).
    std::vector<const MemberTable*> entries = {};
};

// The members of one object of one kind of file, the one list that its reader, the
// warnings about what does nothing and the test of the reference all use.
struct MemberTable
{
    // Names the table in the reference: "world", "world.scene_objects", "material".
    const char* id;
    std::vector<MemberInfo> members;

    const MemberInfo* find(const std::string& name) const;
};

// The tables with every table nested in them through their members' entries, each once,
// in the order first met.
std::vector<const MemberTable*> withNestedTables(const std::vector<const MemberTable*>& tables);

// The known name closest to `written` when it is close enough to be a slip (a letter
// missing, doubled, swapped or wrong, a difference of case, blanks around it), or empty.
std::string closestName(const std::string& written, const std::vector<std::string>& known);

// Reads the members of one JSON object of a file against its table. Each member the
// reader asks for counts as used; whatever the file holds besides is reported by
// finish(): an unknown name (with the known name it is close to, when there is one) or a
// known member that does nothing where it is written.
class CMemberReader
{
public:
    // `path` is the object's place in the file ("scene_objects[3]", or empty for the
    // top level).
    CMemberReader(const Json::Value& object, const MemberTable& table, std::string path);

    // The member's value, null when absent; the member counts as used. A name the table
    // lacks is a fault of the reader and is logged.
    const Json::Value& get(const char* name);
    // Whether the object holds the member (also counts as used).
    bool has(const char* name);

    // "scene_objects[3].position".
    std::string pathOf(const std::string& name) const;

    // An optional member read with `read`: true when present and read; when present and
    // refused, a warning says what was expected and that the default stays.
    template <typename T, typename Reader> bool optional(const char* name, T& out, Reader read)
    {
        const Json::Value& value = get(name);
        if (value.isNull())
        {
            return false;
        }
        if (read(value, out))
        {
            return true;
        }
        warnWrongType(name);
        return false;
    }
    void warnWrongType(const char* name);
    // Says why a required member could not be read: "missing" or "not <type>", and when a
    // name close to it is written instead, that one.
    std::string describeMissing(const char* name, const std::string& expected) const;

    // The warnings about members that nothing used, appended to `warnings`, and those of
    // the optional members read.
    void finish(std::vector<std::string>& warnings);

private:
    std::vector<std::string> tableNames() const;

    const Json::Value& m_object;
    const MemberTable& m_table;
    std::string m_path;
    std::set<std::string> m_used;
    std::vector<std::string> m_warnings;
};

// Warnings for the sections and keys of an INI file that its table does not know (a
// section's keys are its Object member's entries), each naming the file's line.
void checkIniMembers(const CIniFile& ini, const MemberTable& table, std::vector<std::string>& warnings);

} // namespace halvorn
