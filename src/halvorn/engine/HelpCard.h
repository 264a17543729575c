#pragma once

#include <string>
#include <vector>

namespace halvorn
{

// The help card (H): every key of the mode, then the keys the engine has in both modes,
// one key or key group per line with what it does.
std::vector<std::string> helpCardLines(bool gameMode);
// The model viewer's: the demo's flight keys, the orbit, then the engine's keys.
std::vector<std::string> viewerHelpCardLines();

} // namespace halvorn
