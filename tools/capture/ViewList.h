#pragma once

#include "halvorn/base/MemberTable.h"
#include "tools/capture/CaptureView.h"

#include <string>
#include <vector>

namespace halvorn
{

// Reads the views file (JSON: {"views": [{"name": ..., ...}, ...]}). Every member is
// checked: an unknown key, a wrong type, a name used twice or a value out of range refuses
// the whole file, with `error` naming the view and the member, so that a typing slip
// never turns into a reference image of the wrong thing.
bool readViewList(const std::string& path, std::vector<CaptureView>& views, std::string& error);

// The members of the views file, which its reader knows (and refuses any other) and the
// reference of the files documents: the top level, then each view.
const MemberTable& viewFileMembers();

// The GLFW key code of a key name as the views file writes it ("SPACE", "ENTER", "A",
// "3", "F2", "LEFT"), or 0 for an unknown name.
int keyCodeOf(const std::string& name);

} // namespace halvorn
