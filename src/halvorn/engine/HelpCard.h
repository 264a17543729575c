#pragma once

#include <string>
#include <vector>

namespace halvorn
{

struct KeyTable;

// The help card (H): the mode's title, every key of the mode, then the keys the engine has
// in both modes, one key or key group per line with what it does.
std::vector<std::string> helpCardLines(const KeyTable& mode, const KeyTable& engine);

} // namespace halvorn
