#pragma once

#include <cstddef>
#include <string>

namespace halvorn
{

struct ImageResource;

// Largest width or height accepted; keeps a forged header from asking for gigabytes.
constexpr unsigned MaxPngDimension = 8192;

// Decodes a PNG file to 1 (grey), 3 (RGB) or 4 (RGBA) 8-bit channels, first file row
// first. The path must contain ".png" and the channel count must be one of those, else
// nothing is read. False (one log line naming the file) on failure.
bool readPngImage(const std::string& path, unsigned channels, ImageResource& image);

// The same from PNG bytes in memory, refusing images wider or taller than maxDimension;
// `name` is only used in the log line.
bool readPngImageFromMemory(const unsigned char* bytes, std::size_t size, unsigned channels,
                            const std::string& name, ImageResource& image,
                            unsigned maxDimension = MaxPngDimension);

} // namespace halvorn
