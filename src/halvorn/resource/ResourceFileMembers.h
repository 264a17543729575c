#pragma once

#include "halvorn/base/MemberTable.h"

#include <vector>

namespace halvorn
{

// The members of the resource files, read through these tables and documented from them
// (docs/files.md): a material (JSON, and the same slots as INI sections), a model, and a
// shader program file (INI sections, each with a file= key).
const MemberTable& materialMembers();
const MemberTable& materialIniMembers();
const MemberTable& modelMembers();
const MemberTable& shaderProgramMembers();

// The tables of the top level of each kind (nested ones are reached through their entries).
std::vector<const MemberTable*> resourceFileTables();

} // namespace halvorn
