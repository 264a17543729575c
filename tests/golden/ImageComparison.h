#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace halvorn
{

// 8-bit RGB pixels, rows top first, as PNG files hold them.
struct RgbImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// False, with the reason in `error`, when the file is missing or not a PNG.
bool loadPng(const std::string& path, RgbImage& image, std::string& error);
bool savePng(const std::string& path, const RgbImage& image);

// How a frame differs from its reference. A pixel fails when any channel differs by more
// than the threshold; the picture shows the reference dimmed to grey, pixels that differ
// within the threshold in blue and failing pixels in red.
struct ImageDifference
{
    bool sameSize = false;
    std::size_t failingPixels = 0;
    std::size_t pixelCount = 0;
    int largestChannelDifference = 0;
    RgbImage picture;

    double failingShare() const
    {
        return pixelCount == 0 ? 1.0 : static_cast<double>(failingPixels) / static_cast<double>(pixelCount);
    }
};

ImageDifference compareImages(const RgbImage& actual, const RgbImage& reference, int channelThreshold);

// The same size, and no more than `maxFailingShare` (0.001 is 0.1 %) of the pixels failing.
bool isWithinTolerance(const ImageDifference& difference, double maxFailingShare);

} // namespace halvorn
