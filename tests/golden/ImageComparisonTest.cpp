/*
 * Checks the image comparison on small images of one colour, built in memory without any file. One
 * test changes a single channel of a single pixel around the threshold, the other changes just
 * enough pixels to stand on either side of the tolerated share.
 */
#include "golden/ImageComparison.h"

#include <gtest/gtest.h>

namespace halvorn
{

namespace
{
// Every channel of every pixel gets the same value, so a test knows the exact difference it makes
// by writing one byte.
RgbImage filled(int width, int height, std::uint8_t value)
{
    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * height * 3, value);
    return image;
}
} // namespace

TEST(ImageComparisonTest, APixelFailsWhenOneChannelDiffersByMoreThanTheThreshold)
{
    const struct
    {
        const char* name;
        int channel;
        int change;
        bool fails;
    } cases[] = {
        {"equal", 0, 0, false},        {"red at the threshold", 0, 4, false},
        {"red above it", 0, 5, true},  {"green darker above it", 1, -5, true},
        {"blue above it", 2, 5, true}, {"blue darker at it", 2, -4, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const RgbImage reference = filled(10, 10, 100);
        RgbImage actual = reference;
        // Pixel 42 starts at byte 126. The changes run from -5 to 5, so the byte stays between 95
        // and 105 and the cast never wraps.
        actual.pixels[3 * 42 + c.channel] = static_cast<std::uint8_t>(100 + c.change);
        const ImageDifference difference = compareImages(actual, reference, 4);
        EXPECT_TRUE(difference.sameSize);
        EXPECT_EQ(difference.pixelCount, 100u);
        EXPECT_EQ(difference.failingPixels, c.fails ? 1u : 0u);
        EXPECT_EQ(difference.largestChannelDifference, std::abs(c.change));
        // The picture marks the pixel: red when failing, blue when within the threshold.
        const std::uint8_t* marked = &difference.picture.pixels[3 * 42];
        if (c.fails)
        {
            EXPECT_EQ(marked[0], 255);
        }
        else if (c.change != 0)
        {
            EXPECT_EQ(marked[2], 255);
        }
    }
}

TEST(ImageComparisonTest, AViewFailsBeyondTheShareOfFailingPixelsOrAtAnotherSize)
{
    const RgbImage reference = filled(100, 100, 50);
    RgbImage fiftyFailing = reference;
    RgbImage fiftyOneFailing = reference;
    // Changing red from 50 to 200 is far above the threshold of 4. Of 10000 pixels, 50 are a share
    // of exactly 0.005, which still passes, and 51 are 0.0051, which does not.
    for (int pixel = 0; pixel < 51; ++pixel)
    {
        fiftyOneFailing.pixels[3 * pixel] = 200;
        if (pixel < 50)
        {
            fiftyFailing.pixels[3 * pixel] = 200;
        }
    }
    EXPECT_TRUE(isWithinTolerance(compareImages(fiftyFailing, reference, 4), 0.005));
    EXPECT_FALSE(isWithinTolerance(compareImages(fiftyOneFailing, reference, 4), 0.005));

    // A tolerance of 1.0 would accept any share, so only the size can refuse this image.
    const ImageDifference resized = compareImages(filled(100, 99, 50), reference, 4);
    EXPECT_FALSE(resized.sameSize);
    EXPECT_FALSE(isWithinTolerance(resized, 1.0));
}

} // namespace halvorn
