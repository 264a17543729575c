#pragma once

#include <cstddef>

namespace halvorn
{

// The largest window side the program opens and draws at, in pixels. An 8K display is
// 7680 wide; a side beyond this asks for render targets of gigabytes (the deferred
// renderer keeps several full-size targets) or more than the driver can make.
constexpr int MaxWindowSize = 8192;

// Longer titles are cut: the X server refuses a title of hundreds of megabytes, and no
// title bar shows more than a few hundred characters.
constexpr std::size_t MaxWindowTitleBytes = 256;

} // namespace halvorn
