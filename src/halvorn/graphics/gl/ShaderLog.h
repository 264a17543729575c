#pragma once

#include <string>
#include <vector>

namespace halvorn
{

// A driver's compile log made into one line a developer can act on: the first message,
// its "source string:line" position (as Mesa "0:12(5):", AMD and Intel "ERROR: 0:12:",
// NVIDIA "0(12) :" write it) made "file:line:", then how many more messages there are.
// `sources` are the files of the source strings (the expanded text's own file first, then
// its includes); a line number of an included file's span (IncludeLineSpan) names that
// file whatever source string the driver reports. A log without positions is joined into
// one line as it is.
std::string locateShaderLog(const std::string& log, const std::vector<std::string>& sources);

} // namespace halvorn
