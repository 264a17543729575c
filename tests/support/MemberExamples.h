#pragma once

#include "halvorn/base/MemberTable.h"

#include <string>

namespace halvorn
{

// A JSON object that gives every member of the table its example value; a list holds one
// such object per table of its entries, an object member the object of its table. A
// reader that warns about none of it reads every member its table names.
std::string exampleObject(const MemberTable& table);

} // namespace halvorn
