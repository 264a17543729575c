#pragma once

#include "halvorn/resource/ESingleChannel.h"

#include <cstddef>
#include <functional>
#include <string>

namespace halvorn
{

struct ImageResource;

// Largest width or height accepted; keeps a forged header from asking for gigabytes.
constexpr unsigned MaxPngDimension = 8192;

// Decodes a PNG file to 1 (grey), 3 (RGB) or 4 (RGBA) 8-bit channels, first file row
// first; `single` says what one channel holds. The path must contain ".png" and the
// channel count must be one of those, else nothing is read. Ancillary chunks the engine
// does not use are left out, and one that is damaged is skipped with a warning; a fault
// in a critical chunk fails. False (one log line naming the file and what is wrong) on
// failure.
// Told an image's size from its header, before anything is decoded: false, with the
// reason, refuses the image (one too large for the driver or for what the load may still
// take).
using PngSizeCheck = std::function<bool(unsigned width, unsigned height, std::string& reason)>;

bool readPngImage(const std::string& path, unsigned channels, ImageResource& image,
                  ESingleChannel single = ESingleChannel::Grey, const PngSizeCheck& check = {});

// The same from PNG bytes in memory, refusing images wider or taller than maxDimension;
// `name` is only used in the log line.
bool readPngImageFromMemory(const unsigned char* bytes, std::size_t size, unsigned channels,
                            const std::string& name, ImageResource& image,
                            unsigned maxDimension = MaxPngDimension,
                            ESingleChannel single = ESingleChannel::Grey, const PngSizeCheck& check = {});

} // namespace halvorn
