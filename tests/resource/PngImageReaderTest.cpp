#include "ResourceTestSupport.h"

#include "halvorn/resource/CResourceManager.h"
#include "halvorn/resource/ImageResource.h"
#include "halvorn/resource/PngImageReader.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>

namespace halvorn
{

TEST(PngImageReader, ConvertsToTheRequestedChannels)
{
    CTempWorkingDirectory dir;
    writePng("grey.png", 3, 2, 1);
    writePng("rgb.png", 3, 2, 3);
    writePng("rgba.png", 3, 2, 4);
    writePng("grey_alpha.png", 3, 2, 2);
    struct Case
    {
        const char* path;
        unsigned stored;
        unsigned requested;
    };
    const Case cases[] = {{"grey.png", 1, 1}, {"rgb.png", 3, 3}, {"rgba.png", 4, 4},      {"rgba.png", 4, 3},
                          {"grey.png", 1, 4}, {"rgb.png", 3, 1}, {"grey_alpha.png", 2, 3}};
    for (const Case& c : cases)
    {
        ImageResource image;
        ASSERT_TRUE(readPngImage(c.path, c.requested, image)) << c.path << " " << c.requested;
        EXPECT_EQ(image.width, 3u);
        EXPECT_EQ(image.height, 2u);
        EXPECT_EQ(image.channels, c.requested);
        ASSERT_EQ(image.data.size(), 3u * 2 * c.requested);
        // The first row of the file comes first; kept channels keep their values.
        const unsigned x = 2, y = 1;
        const std::uint8_t* pixel = &image.data[(y * 3 + x) * c.requested];
        if (c.stored >= 3 && c.requested >= 3)
        {
            EXPECT_EQ(pixel[0], pngTestValue(x, y, 0)) << c.path;
            EXPECT_EQ(pixel[2], pngTestValue(x, y, 2)) << c.path;
        }
        if (c.stored <= 2)
        {
            EXPECT_EQ(pixel[0], pngTestValue(x, y, 0)) << c.path;
        }
        if (c.requested == 4)
        {
            EXPECT_EQ(pixel[3], c.stored == 4 ? pngTestValue(x, y, 3) : 255) << c.path;
        }
    }
}

TEST(PngImageReader, InterlacedImagesOfAnySize)
{
    CTempWorkingDirectory dir;
    for (const auto& [width, height] : {std::pair{1u, 1u}, {5u, 3u}, {9u, 9u}, {2u, 17u}})
    {
        writePng("i.png", width, height, 4, true);
        std::ifstream file("i.png", std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        ASSERT_EQ(bytes.at(28), 1) << "IHDR interlace method";
        ImageResource image;
        ASSERT_TRUE(readPngImage("i.png", 4, image)) << width << " x " << height;
        ASSERT_EQ(image.data.size(), 4u * width * height);
        const unsigned x = width - 1, y = height - 1;
        EXPECT_EQ(image.data[(y * width + x) * 4 + 1], pngTestValue(x, y, 1)) << width << " x " << height;
    }
}

TEST(PngImageReader, RefusesWithOneLogLine)
{
    CTempWorkingDirectory dir;
    writePng("ok.png", 2, 2, 3);
    writeFile("text.png", "this is not a PNG file at all");
    writeFile("empty.png", "");
    writeFile("image.bmp", "BM");
    ASSERT_EQ(mkfifo("pipe.png", 0600), 0);
    writeFile("folder.png/x", "");
    const std::string fixtures = HALVORN_SOURCE_DIR "/tests/resource/data/";
    struct Case
    {
        std::string path;
        unsigned channels;
    };
    const Case cases[] = {
        {"ok.png", 2},
        {"ok.png", 0},
        {"ok.png", 5},
        {"text.png", 3},
        {"empty.png", 3},
        {"image.bmp", 3},
        {"pipe.png", 3},
        {"folder.png", 3},
        {"missing.png", 3},
        {fixtures + "truncated.png", 3},
        {fixtures + "huge_header.png", 4},
        {fixtures + "inflate_bomb.png", 4},
    };
    for (const Case& c : cases)
    {
        CLogCapture log;
        ImageResource image;
        image.width = 77;
        EXPECT_FALSE(readPngImage(c.path, c.channels, image)) << c.path << " " << c.channels;
        EXPECT_EQ(image.width, 77u) << c.path;
        ASSERT_EQ(log.m_lines.size(), 1u) << c.path;
        EXPECT_NE(log.m_lines[0].find(c.path), std::string::npos) << log.m_lines[0];
    }
}

TEST(PngImageReader, TwoChannelsAreRefusedWithoutReading)
{
    CTempWorkingDirectory dir;
    // A FIFO would block any reader that opened it.
    ASSERT_EQ(mkfifo("pipe.png", 0600), 0);
    CResourceManager manager;
    EXPECT_EQ(manager.loadImage("pipe.png", 2), InvalidResourceId);
    ImageResource image;
    EXPECT_FALSE(readPngImage("pipe.png", 2, image));
}

TEST(PngImageReader, DimensionLimitIsInclusive)
{
    CTempWorkingDirectory dir;
    writePng("wide.png", 64, 1, 1);
    std::string bytes;
    {
        std::string reason;
        std::ifstream file("wide.png", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    ImageResource image;
    EXPECT_TRUE(readPngImageFromMemory(data, bytes.size(), 1, "wide.png", image, 64));
    CLogCapture log;
    EXPECT_FALSE(readPngImageFromMemory(data, bytes.size(), 1, "wide.png", image, 63));
    ASSERT_EQ(log.m_lines.size(), 1u);
    EXPECT_NE(log.m_lines[0].find("64 x 1"), std::string::npos) << log.m_lines[0];
}

} // namespace halvorn
