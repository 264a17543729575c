#pragma once

#include <cstdint>
#include <vector>

namespace halvorn
{

// 8-bit channels, rows first to last as in the file, no row padding.
struct ImageResource
{
    std::vector<std::uint8_t> data;
    unsigned width = 0;
    unsigned height = 0;
    // 1 grey, 3 RGB, 4 RGBA.
    unsigned channels = 0;
};

} // namespace halvorn
