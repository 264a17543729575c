#pragma once

#include "halvorn/base/MemberTable.h"

namespace halvorn
{

// The sections of the INI startup file and the keys of each, which its reader knows (any
// other line is warned about) and the reference of the files documents.
const MemberTable& startupFileMembers();

} // namespace halvorn
