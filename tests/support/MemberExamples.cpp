/*
 * Builds JSON text from a member table, calling itself for nested tables, so a table must not
 * contain itself directly or through others.
 */
#include "support/MemberExamples.h"

namespace halvorn
{

std::string exampleObject(const MemberTable& table)
{
    std::string text = "{";
    for (const MemberInfo& member : table.members)
    {
        std::string value = member.example;
        // A list without entry tables falls through to the member's own example text.
        if (member.type == EMemberType::List && !member.entries.empty())
        {
            value = "[";
            for (const MemberTable* entry : member.entries)
            {
                value += (value.size() > 1 ? ", " : "") + exampleObject(*entry);
            }
            value += "]";
        }
        else if (member.type == EMemberType::Object && !member.entries.empty())
        {
            value = exampleObject(*member.entries.front());
        }
        // A size above 1 means a member already follows the brace, so a comma is due: {"a": 1,
        // "b": 2}.
        text += (text.size() > 1 ? ", \"" : "\"") + std::string(member.name) + "\": " + value;
    }
    return text + "}";
}

} // namespace halvorn
