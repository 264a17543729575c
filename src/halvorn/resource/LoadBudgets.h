#pragma once

#include <cstdint>
#include <string>

namespace halvorn
{

// What everything loaded in a run may take together. Each file has a limit of its own
// (FileReading.h), but a world of many files each within it can still ask for more than the
// machine has: 24 materials naming 24 small PNGs that decode to 8192 x 8192 each took 13.6 GB.
// A load that would take a total past its budget is refused at the file that crossed it,
// naming the budget and the total; the startup file's [budgets] section raises them.
struct LoadBudgets
{
    // Texture memory of every image loaded, with its mipmaps: 4 bytes a texel for RGB and
    // RGBA images, 1 for grey ones, and a third more for the smaller levels. The default
    // leaves a 4 GB machine room for the rest.
    std::uint64_t imageBytes = 1024ull << 20;
    // Vertices of every mesh loaded (each about 32 bytes on the CPU and as much on the GPU).
    std::uint64_t meshVertices = 10'000'000;
    // Scene objects of one world.
    std::uint64_t worldObjects = 100'000;
    // The largest width or height an image may have: the largest texture the driver takes
    // (set once the driver is known), never more than the PNG reader's own limit.
    unsigned maxImageSide = 8192;
};

// The budgets of the run: the defaults until set.
const LoadBudgets& getLoadBudgets();
void setLoadBudgets(const LoadBudgets& budgets);

// Texture memory an image of that size and channel count takes, mipmaps included.
std::uint64_t textureBytesOf(std::uint64_t width, std::uint64_t height, unsigned channels);

// "12.5 GiB", "1025.3 MiB", "683.6 KiB": a byte count for a message.
std::string describeBytes(std::uint64_t bytes);

} // namespace halvorn
