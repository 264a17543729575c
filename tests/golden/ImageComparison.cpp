/*
 * Loads and saves 8-bit RGB PNG files through lodepng and compares two such images pixel by pixel.
 * The comparison counts the failing pixels, keeps the largest channel difference and paints a
 * picture of where the images differ. The tolerance check then works from that result alone.
 * Images of different sizes are not compared: their result keeps its defaults and fails at every
 * tolerance.
 */
#include "golden/ImageComparison.h"

#include <lodepng.h>

#include <algorithm>
#include <cstdlib>

namespace halvorn
{

namespace
{
constexpr int Channels = 3;
} // namespace

bool loadPng(const std::string& path, RgbImage& image, std::string& error)
{
    // Decoded into locals, so that a failed decode leaves `image` as it was.
    std::vector<unsigned char> pixels;
    unsigned width = 0;
    unsigned height = 0;
    const unsigned result = lodepng::decode(pixels, width, height, path, LCT_RGB, 8);
    if (result != 0)
    {
        error = path + ": " + lodepng_error_text(result);
        return false;
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels = std::move(pixels);
    return true;
}

bool savePng(const std::string& path, const RgbImage& image)
{
    return lodepng::encode(path, image.pixels, static_cast<unsigned>(image.width),
                           static_cast<unsigned>(image.height), LCT_RGB, 8) == 0;
}

ImageDifference compareImages(const RgbImage& actual, const RgbImage& reference, int channelThreshold)
{
    ImageDifference difference;
    // The buffer lengths count as well, because the loop below uses one index for both images.
    difference.sameSize = actual.width == reference.width && actual.height == reference.height &&
                          actual.pixels.size() == reference.pixels.size();
    if (!difference.sameSize)
    {
        return difference;
    }
    difference.pixelCount =
        static_cast<std::size_t>(reference.width) * static_cast<std::size_t>(reference.height);
    RgbImage& picture = difference.picture;
    picture.width = reference.width;
    picture.height = reference.height;
    picture.pixels.resize(reference.pixels.size());
    for (std::size_t pixel = 0; pixel < difference.pixelCount; ++pixel)
    {
        const std::uint8_t* a = &actual.pixels[pixel * Channels];
        const std::uint8_t* r = &reference.pixels[pixel * Channels];
        int largest = 0;
        for (int channel = 0; channel < Channels; ++channel)
        {
            largest =
                std::max(largest, std::abs(static_cast<int>(a[channel]) - static_cast<int>(r[channel])));
        }
        difference.largestChannelDifference = std::max(difference.largestChannelDifference, largest);
        std::uint8_t* out = &picture.pixels[pixel * Channels];
        // With a threshold of 4, a largest difference of 4 is painted blue and one of 5 red and
        // counted.
        if (largest > channelThreshold)
        {
            ++difference.failingPixels;
            out[0] = 255;
            out[1] = 0;
            out[2] = 0;
        }
        else if (largest > 0)
        {
            out[0] = 0;
            out[1] = 64;
            out[2] = 255;
        }
        else
        {
            // A third of the pixel's mean, so white becomes 765 / 9 = 85 and the marks stand out
            // from the dimmed reference.
            const int grey = (r[0] + r[1] + r[2]) / (Channels * 3);
            out[0] = out[1] = out[2] = static_cast<std::uint8_t>(grey);
        }
    }
    return difference;
}

bool isWithinTolerance(const ImageDifference& difference, double maxFailingShare)
{
    // An image without pixels has a failing share of 1.0, so it passes only when the tolerance
    // allows every pixel to fail.
    return difference.sameSize && difference.failingShare() <= maxFailingShare;
}

} // namespace halvorn
