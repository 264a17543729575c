#pragma once

#include <string>
#include <vector>

namespace halvorn
{

// Program variants: the same stage sources compiled with some preprocessor names defined,
// so that one file can leave out work that a caller knows it does not need.

// The names sorted, each once: two lists naming the same set give the same variant.
std::vector<std::string> sortedDefineNames(std::vector<std::string> names);

// True when every name is a preprocessor identifier (a letter or an underscore, then
// letters, digits and underscores).
bool areDefineNames(const std::vector<std::string>& names);

// `source` with a `#define NAME` line for each name right after its #version line (or at
// its start when it has none), then a #line directive so that every later line keeps its
// number in compiler messages.
std::string insertDefines(const std::string& source, const std::vector<std::string>& names);

} // namespace halvorn
