#pragma once

#include "halvorn/base/MemberTable.h"

#include <vector>

namespace halvorn
{

// The members of a world file, one table per kind of object in it. The world loader
// reads through them, and the reference of the files documents them (docs/files.md).
const MemberTable& worldMembers();
const MemberTable& sceneObjectMembers();
const MemberTable& pointLightMembers();
const MemberTable& directionalLightMembers();
const MemberTable& ambientLightMembers();
const MemberTable& worldCameraMembers();
// An animation's members depend on its "type".
const MemberTable& rotationAnimationMembers();
const MemberTable& movementAnimationMembers();
const MemberTable& sineTranslationAnimationMembers();

// Every table above, the top level first.
std::vector<const MemberTable*> worldFileTables();

} // namespace halvorn
