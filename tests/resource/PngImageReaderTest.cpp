/*
 * Tests the PNG reader from two sides. Some tests write real files into a temporary working
 * directory and read them by path; others build a file in memory, chunk by chunk, so that one
 * chosen part can be wrong while the rest stays valid, and hand the bytes over without touching
 * the disk. Log lines are caught by an object that has to exist before the read it observes. Tests
 * of faults expect exactly one line for each read, and a refused read by path must also leave the
 * caller's image as it was.
 */
#include "ResourceTestSupport.h"

#include "halvorn/resource/CResourceManager.h"
#include "halvorn/resource/ImageResource.h"
#include "halvorn/resource/PngImageReader.h"

#include <lodepng.h>

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>

namespace halvorn
{

namespace
{
// One PNG chunk before it is encoded; chunk() adds the length and the checksum. The first letter
// of the type carries meaning: a capital marks a critical chunk (IDAT, CRIT), a small letter an
// ancillary one (tEXt, prIv). The tests expect a fault in the first kind to fail the read and a
// fault in the second to cost only a warning.
struct Chunk
{
    std::string type;
    std::string data;
    // Stored with a wrong checksum.
    bool damaged = false;
};

// PNG stores its numbers with the highest byte first, so 2 becomes the bytes 0 0 0 2. The braces
// build the string from four single characters, which keeps the zero bytes.
std::string bigEndian(std::uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// The length counts the data alone, while the checksum covers type and data. An empty IEND is
// therefore 4 + 4 + 0 + 4 = 12 bytes, a number the truncation cases rely on. Flipping the lowest
// bit makes the checksum wrong whatever the data is.
std::string chunk(const Chunk& c)
{
    const std::string body = c.type + c.data;
    std::uint32_t crc = lodepng_crc32(reinterpret_cast<const unsigned char*>(body.data()), body.size());
    return bigEndian(std::uint32_t(c.data.size())) + body + bigEndian(c.damaged ? crc ^ 1 : crc);
}

std::string zlib(const std::string& raw)
{
    std::vector<unsigned char> out;
    lodepng::compress(out, reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
    return std::string(out.begin(), out.end());
}

// A 2 x 1 image: header, the chunks given, then its pixel rows (filter byte 0 each) and
// the end, unless the chunks hold their own IDAT or IEND.
std::string png(unsigned colourType, const std::string& rows, const std::vector<Chunk>& chunks)
{
    std::string file = "\x89PNG\r\n\x1a\n";
    // After width 2 and height 1 come bit depth 8, the colour type, and zeros for compression,
    // filter and interlace method: 13 bytes in all. The braces matter here: with parentheses the 8
    // would be a repeat count.
    file += chunk({"IHDR", bigEndian(2) + bigEndian(1) + std::string{8, char(colourType), 0, 0, 0}});
    bool ownData = false, ownEnd = false;
    for (const Chunk& c : chunks)
    {
        file += chunk(c);
        ownData = ownData || c.type == "IDAT";
        ownEnd = ownEnd || c.type == "IEND";
    }
    // A test that brings its own IDAT replaces the pixel rows, so what it passes as rows is then
    // ignored.
    if (!ownData)
    {
        file += chunk({"IDAT", zlib(rows)});
    }
    // If the chunks hold an IEND, the generated IDAT has already been put behind it. The case "no
    // image data" uses this: image data after the end chunk must not count.
    return ownEnd ? file : file + chunk({"IEND", ""});
}

bool decode(const std::string& file, unsigned channels, ImageResource& image,
            ESingleChannel single = ESingleChannel::Grey)
{
    // The name given here is what the log lines must show, so the tests search for "chunks.png: "
    // in front of a message.
    return readPngImageFromMemory(reinterpret_cast<const unsigned char*>(file.data()), file.size(), channels,
                                  "chunks.png", image, MaxPngDimension, single);
}

// zlib data of one dynamic deflate block whose code lengths give the end code (256) none.
std::string zlibWithoutEndCode()
{
    // Bits are collected in stream order first and packed into bytes at the end, because the
    // fields of a deflate block do not fall on byte boundaries.
    std::vector<bool> bits;
    const auto value = [&](unsigned v, int n) { // least significant bit first
        for (int i = 0; i < n; ++i)
            bits.push_back((v >> i) & 1);
    };
    const auto code = [&](unsigned c, int n) { // Huffman codes: most significant bit first
        for (int i = n - 1; i >= 0; --i)
            bits.push_back((c >> i) & 1);
    };
    value(1, 1), value(2, 2);               // last block, dynamic codes
    value(0, 5), value(0, 5), value(15, 4); // 257 literal codes, 1 distance code, 19 length codes
    // Code-length codes: 1 has length 1 (code 0), 0 and 18 length 2 (codes 10 and 11).
    for (const int symbol : {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15})
        value(symbol == 1 ? 1 : symbol == 0 || symbol == 18 ? 2 : 0, 3);
    code(0, 1), code(0, 1);                    // literals 0 and 1: length 1
    code(3, 2), value(138 - 11, 7);            // literals 2 to 139: none
    // The lengths must add up to the 257 announced above: 2 + 138 + 117. The repeat count is
    // stored less 11, the shortest run that symbol 18 can express.
    code(3, 2), value(117 - 11, 7);            // 140 to 256, the end code among them: none
    code(0, 1);                                // the one distance code: length 1
    std::string out = "\x78\x01";
    // Deflate fills each byte from its lowest bit. The 95 bits above give 12 bytes, the last of
    // them with one zero bit of padding.
    for (std::size_t i = 0; i < bits.size(); i += 8)
    {
        unsigned byte = 0;
        for (std::size_t b = 0; b < 8 && i + b < bits.size(); ++b)
            byte |= unsigned(bits[i + b]) << b;
        out.push_back(char(byte));
    }
    // Four zero bytes take the place of the Adler-32 checksum that ends a zlib stream.
    return out + std::string(4, '\0');
}

// One filter byte, then the pixels (255, 0, 0) and (16, 32, 48). The explicit length 7 is needed
// because the text begins with a zero byte, at which a plain conversion from a literal would stop.
const std::string RgbRows("\0\xff\x00\x00\x10\x20\x30", 7);
// The data of a sound iCCP chunk: the profile name, the zero byte ending it, compression method 0,
// then the compressed profile.
const std::string Profile = std::string("icc\0\0", 5) + zlib(std::string(128, 'p'));
} // namespace

// Checks each conversion at the last pixel only. The pair from 3 channels to 1 is checked for its
// shape alone here; the luminance values have their own test below.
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
        // Pixel (2, 1) is number 1 * 3 + 2 = 5, so with 3 channels it starts at byte 15 of 18. Its
        // first channel holds 2 * 16 + 1 * 4 = 36, whereas the row above has 32 there, which would
        // show swapped rows.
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
            // Alpha comes from the file if it is stored there; otherwise the added channel must be
            // opaque.
            EXPECT_EQ(pixel[3], c.stored == 4 ? pngTestValue(x, y, 3) : 255) << c.path;
        }
    }
}

TEST(PngImageReader, InterlacedImagesOfAnySize)
{
    CTempWorkingDirectory dir;
    // Interlacing works on 8 x 8 tiles in seven passes. A 1 x 1 image leaves six of them empty,
    // while 9 x 9 and 2 x 17 reach past a tile. The first element names std::pair so that the type
    // of the braced ones can be deduced.
    for (const auto& [width, height] : {std::pair{1u, 1u}, {5u, 3u}, {9u, 9u}, {2u, 17u}})
    {
        writePng("i.png", width, height, 4, true);
        std::ifstream file("i.png", std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        // Guards the test itself: without it a writer that ignored the flag would go unnoticed.
        // Offset 28 is 8 bytes of signature, 4 of length, 4 of type and 12 of header data, so it
        // is the last IHDR byte.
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
    // Writing a file inside it creates folder.png as a directory, a path with the right ending
    // that cannot be read as a file.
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
        // An arbitrary mark: if the reader changed the image before it knew that the read
        // succeeds, the 77 would be gone.
        image.width = 77;
        EXPECT_FALSE(readPngImage(c.path, c.channels, image)) << c.path << " " << c.channels;
        EXPECT_EQ(image.width, 77u) << c.path;
        ASSERT_EQ(log.m_lines.size(), 1u) << c.path;
        EXPECT_NE(log.m_lines[0].find(c.path), std::string::npos) << log.m_lines[0];
    }
}

TEST(PngImageReader, DamagedAncillaryChunksAreSkippedWithOneWarning)
{
    struct Case
    {
        const char* what;
        std::vector<Chunk> chunks;
        const char* warning; // nullptr: no warning
    };
    // Each entry puts its chunks in front of the same valid pixel data. Sizes are given wherever
    // the data holds a zero byte. The 2 bytes of tRNS are wrong because a colour image needs 6
    // there, two for each channel.
    const Case cases[] = {
        {"sound colour profile", {{"iCCP", Profile}}, nullptr},
        {"colour profile, checksum", {{"iCCP", Profile, true}}, "colour profile chunk (iCCP) is damaged (its checksum"},
        {"colour profile, compressed data", {{"iCCP", std::string("icc\0\0garbage", 12)}},
         "colour profile chunk (iCCP) is damaged (its compressed data"},
        {"text, checksum", {{"tEXt", std::string("Title\0x", 7), true}}, "text chunk (tEXt) is damaged"},
        {"text without keyword", {{"tEXt", "no keyword"}}, "text chunk (tEXt) is damaged (it has no keyword"},
        {"compressed text", {{"zTXt", std::string("Title\0\0broken", 13)}}, "compressed text chunk (zTXt) is damaged"},
        {"time of 6 bytes", {{"tIME", std::string("\x07\xe8\x01\x01\x00\x00", 6)}}, "time chunk (tIME) is damaged (it is 6 bytes"},
        {"transparency of a wrong size", {{"tRNS", std::string(2, '\0')}}, "transparency chunk (tRNS) is damaged"},
        {"private chunk, checksum", {{"prIv", "x", true}}, "chunk prIv is damaged"},
        {"gamma and time", {{"gAMA", bigEndian(45455)}, {"tIME", std::string("\x07\xe8\x01\x01\x00\x00\x00", 7)}}, nullptr},
    };
    for (const Case& c : cases)
    {
        CLogCapture log;
        ImageResource image;
        ASSERT_TRUE(decode(png(2, RgbRows, c.chunks), 3, image)) << c.what;
        // The pixels must come out whole whether or not a chunk was skipped: the six bytes of
        // RgbRows without the filter byte.
        EXPECT_EQ(image.data, (std::vector<std::uint8_t>{0xff, 0, 0, 0x10, 0x20, 0x30})) << c.what;
        if (c.warning == nullptr)
        {
            // The message after << is evaluated only when the expectation fails, so at(0) is not
            // reached with an empty log.
            EXPECT_TRUE(log.m_lines.empty()) << c.what << ": " << log.m_lines.at(0);
            continue;
        }
        ASSERT_EQ(log.m_lines.size(), 1u) << c.what;
        EXPECT_NE(log.m_lines[0].find(std::string("chunks.png: ") + c.warning), std::string::npos) << log.m_lines[0];
        EXPECT_NE(log.m_lines[0].find("it is skipped"), std::string::npos) << log.m_lines[0];
    }
}

TEST(PngImageReader, FaultsOfCriticalChunksFailInOurWords)
{
    const std::string badHuffman = zlibWithoutEndCode();
    struct Case
    {
        const char* what;
        std::string file;
        const char* message;
    };
    const std::string good = png(2, RgbRows, {});
    // Cutting 12 bytes removes exactly the IEND chunk; cutting 20 also takes the IDAT checksum and
    // the last 4 bytes of its data. In "inflate fails" the chunk checksum is right and the deflate
    // block has the reserved type 3. "Short rows" gives 3 bytes where 1 + 2 * 3 = 7 are needed,
    // and filter type 9 lies outside the valid 0 to 4.
    const Case cases[] = {
        {"empty", "", "is empty"},
        {"not a PNG", "GIF89a and more bytes", "is not a PNG file"},
        {"cut in the middle", good.substr(0, good.size() - 20), "is cut short"},
        {"without an end", good.substr(0, good.size() - 12), "is cut short: it ends before its end chunk (IEND)"},
        {"image data checksum", png(2, RgbRows, {{"IDAT", zlib(RgbRows), true}}),
         "is damaged: the checksum of its image data chunk (IDAT)"},
        {"header not first", "\x89PNG\r\n\x1a\n" + chunk({"IDAT", zlib(RgbRows)}),
         "does not begin with an image header"},
        {"unknown critical chunk", png(2, RgbRows, {{"CRIT", "x"}}), "holds a chunk CRIT that every reader must understand"},
        {"no image data", png(2, RgbRows, {{"IEND", ""}}), "holds no image data"},
        {"inflate fails", png(2, RgbRows, {{"IDAT", "\x78\x9c\xff\xff\xff\xff"}}), "its image data is damaged"},
        {"Huffman tree without end", png(2, RgbRows, {{"IDAT", badHuffman}}), "its image data is damaged"},
        {"short rows", png(2, std::string(3, '\0'), {}), "does not inflate to the size its header gives"},
        {"filter type", png(2, std::string("\x09", 1) + std::string(6, 'x'), {}), "a row starts with a filter type"},
        {"palette without palette", png(3, std::string(2, '\0'), {}), "a palette image without a palette"},
    };
    for (const Case& c : cases)
    {
        CLogCapture log;
        ImageResource image;
        EXPECT_FALSE(decode(c.file, 3, image)) << c.what;
        ASSERT_EQ(log.m_lines.size(), 1u) << c.what;
        const std::string& line = log.m_lines[0];
        // The file name must follow directly on the log prefix, which ends in a bracket and one
        // space.
        EXPECT_EQ(line.find("chunks.png: "), line.find(']') + 2) << line;
        EXPECT_NE(line.find(c.message), std::string::npos) << c.what << ": " << line;
        // Wording of the decoding library must not reach the log, even where the fault was found
        // while inflating.
        for (const char* theirs : {"Maybe caused", "can be disabled", "Huffman", "huffman", "lodepng"})
        {
            EXPECT_EQ(line.find(theirs), std::string::npos) << c.what << ": " << line;
        }
    }
}

TEST(PngImageReader, OneChannelOfAnImageWithMore)
{
    // Pixels (255, 0, 0, alpha 64) and (16, 32, 48, alpha 200); grey 10 and 220.
    const std::string rgba("\0\xff\x00\x00\x40\x10\x20\x30\xc8", 9);
    const std::string greyAlpha = std::string("\0", 1) + "\x0a\x40\xdc\xc8";
    const std::string grey = std::string("\0", 1) + "\x0a\xdc";
    const std::string palette = std::string("\0\0\x01", 3);
    const std::vector<Chunk> paletteChunks = {{"PLTE", std::string("\xff\x00\x00\x10\x20\x30", 6)}, {"tRNS", "\x40"}};
    // The weights 54, 183 and 19 add up to 256, and 128 rounds to nearest. Red gives (54 * 255 +
    // 128) >> 8 = 54; the second pixel gives (864 + 5856 + 912 + 128) >> 8 = 30.
    const std::uint8_t red = 54, dark = (54 * 16 + 183 * 32 + 19 * 48 + 128) >> 8;
    struct Case
    {
        const char* what;
        std::string file;
        ESingleChannel single;
        std::vector<std::uint8_t> expected;
    };
    // Alpha is taken where the file has any, be it a channel or a tRNS chunk; without it, asking
    // for alpha gives the same as asking for grey. In a grey image tRNS names one 16-bit value,
    // here 10, whose pixels become 0 and others 255. In a palette image it lists alpha by entry,
    // so entry 1, which has none, is 255.
    const Case cases[] = {
        {"grey", png(0, grey, {}), ESingleChannel::Grey, {10, 220}},
        {"grey as alpha", png(0, grey, {}), ESingleChannel::Alpha, {10, 220}},
        {"colour: luminance", png(2, RgbRows, {}), ESingleChannel::Grey, {red, dark}},
        {"colour as alpha: luminance", png(2, RgbRows, {}), ESingleChannel::Alpha, {red, dark}},
        {"colour with alpha", png(6, rgba, {}), ESingleChannel::Grey, {red, dark}},
        {"colour with alpha as alpha", png(6, rgba, {}), ESingleChannel::Alpha, {64, 200}},
        {"grey with alpha", png(4, greyAlpha, {}), ESingleChannel::Grey, {10, 220}},
        {"grey with alpha as alpha", png(4, greyAlpha, {}), ESingleChannel::Alpha, {64, 200}},
        {"grey with a transparent value", png(0, grey, {{"tRNS", std::string("\0\x0a", 2)}}), ESingleChannel::Alpha,
         {0, 255}},
        {"palette with transparency", png(3, palette, paletteChunks), ESingleChannel::Alpha, {64, 255}},
        {"palette", png(3, palette, paletteChunks), ESingleChannel::Grey, {red, dark}},
    };
    for (const Case& c : cases)
    {
        ImageResource image;
        ASSERT_TRUE(decode(c.file, 1, image, c.single)) << c.what;
        EXPECT_EQ(image.channels, 1u) << c.what;
        EXPECT_EQ(image.data, c.expected) << c.what;
    }
}

TEST(PngImageReader, TwoChannelsAreRefusedWithoutReading)
{
    CTempWorkingDirectory dir;
    // A FIFO would block any reader that opened it.
    ASSERT_EQ(mkfifo("pipe.png", 0600), 0);
    CResourceManager manager;
    // Both ways in are tested, the manager and the reader itself, since either may be called with
    // a channel count it has to refuse.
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
    // The same bytes are read with the limit equal to the width and then one below it, so only the
    // comparison at the boundary can decide the result.
    EXPECT_TRUE(readPngImageFromMemory(data, bytes.size(), 1, "wide.png", image, 64));
    // Created after the read that succeeds, so that the count of one line concerns the refused
    // read alone.
    CLogCapture log;
    EXPECT_FALSE(readPngImageFromMemory(data, bytes.size(), 1, "wide.png", image, 63));
    ASSERT_EQ(log.m_lines.size(), 1u);
    EXPECT_NE(log.m_lines[0].find("64 x 1"), std::string::npos) << log.m_lines[0];
}

} // namespace halvorn
