/*
 * Turns PNG bytes into tightly packed 8-bit pixels with one, three or four channels. A load from
 * disk checks the path and channel count, reads the file and hands its bytes to the in-memory
 * reader. That reader first copies the chunks worth decoding into a smaller PNG stream, then has
 * lodepng inspect that stream's header, applies the size limits, and only then decodes. One
 * lodepng state serves both the inspection and the decoding, so their order matters. Failures
 * found here leave through one helper that logs and returns false, and the caller's image is
 * written only after the last step that can fail.
 */
#include "halvorn/resource/PngImageReader.h"

#include "halvorn/base/FileReading.h"
#include "halvorn/base/Log.h"
#include "halvorn/resource/ImageResource.h"

#include <lodepng.h>

#include <algorithm>
#include <cstdint>

namespace halvorn
{

namespace
{
// Leaves `type` unset when it returns false, so the result must be tested first. Two channels are
// refused like any other unlisted count.
bool colourTypeFor(unsigned channels, LodePNGColorType& type)
{
    switch (channels)
    {
    case 1:
        type = LCT_GREY;
        return true;
    case 3:
        type = LCT_RGB;
        return true;
    case 4:
        type = LCT_RGBA;
        return true;
    default:
        return false;
    }
}

// A row is one filter byte plus its pixels packed into whole bytes: 5 pixels of 1 bit in 3 rows
// give 3 * (1 + 12 / 8) = 6. The zero test matters for interlaced passes, because a pass without
// columns would otherwise still count a filter byte for each row.
std::size_t scanlineBytes(std::size_t width, std::size_t height, std::size_t bitsPerPixel)
{
    return width == 0 || height == 0 ? 0 : height * (1 + (width * bitsPerPixel + 7) / 8);
}

// The exact size of the inflated image data the header promises (filter bytes included,
// all seven Adam7 passes when interlaced), so the inflater can stop at it.
std::size_t expectedIdatBytes(const LodePNGInfo& info, unsigned width, unsigned height)
{
    // Bits per pixel as the file stores them, not as the caller wants them: the inflated data is
    // still in the file's own format.
    const std::size_t bpp = lodepng_get_bpp(&info.color);
    if (info.interlace_method == 0)
    {
        return scanlineBytes(width, height, bpp);
    }
    // Column and row where each interlace pass begins, and the distance between its pixels; the
    // four tables are read with the same pass index.
    static constexpr unsigned startX[7] = {0, 4, 0, 2, 0, 1, 0};
    static constexpr unsigned startY[7] = {0, 0, 4, 0, 2, 0, 1};
    static constexpr unsigned stepX[7] = {8, 8, 4, 4, 2, 2, 1};
    static constexpr unsigned stepY[7] = {8, 8, 8, 4, 4, 2, 2};
    std::size_t total = 0;
    for (int pass = 0; pass < 7; ++pass)
    {
        // Rounds (width - start) / step up. Adding the step before subtracting the start keeps the
        // unsigned value from wrapping in images narrower than the start: in the second pass
        // (start 4, step 8) width 3 gives 6 / 8 = 0 columns, width 5 gives 8 / 8 = 1.
        const std::size_t w = (width + stepX[pass] - startX[pass] - 1) / stepX[pass];
        const std::size_t h = (height + stepY[pass] - startY[pass] - 1) / stepY[pass];
        total += scanlineBytes(w, h, bpp);
    }
    return total;
}

// Returns false in every case, so a caller can log and fail in a single return statement.
bool refuse(const std::string& name, const std::string& reason)
{
    logLoadFailure(name, reason);
    return false;
}

// The casts come before the shifts so that a first byte of 0x80 or more does not shift into the
// sign bit of an int. Bytes 0, 0, 1, 2 give 258.
std::uint32_t bigEndian(const unsigned char* bytes)
{
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

// What a chunk holds, in words; the type stays beside it for those who know them.
std::string describeChunk(const std::string& type)
{
    static const std::pair<const char*, const char*> names[] = {
        {"IHDR", "image header"},     {"PLTE", "palette"},           {"IDAT", "image data"},
        {"IEND", "end"},              {"tRNS", "transparency"},      {"iCCP", "colour profile"},
        {"tEXt", "text"},             {"zTXt", "compressed text"},   {"iTXt", "international text"},
        {"tIME", "time"},             {"gAMA", "gamma"},             {"cHRM", "chromaticities"},
        {"sRGB", "colour space"},     {"pHYs", "pixel size"},        {"bKGD", "background colour"},
        {"sBIT", "significant bits"}, {"hIST", "palette histogram"}, {"sPLT", "suggested palette"},
        {"eXIf", "Exif data"}};
    for (const auto& [code, words] : names)
    {
        if (type == code)
        {
            return std::string(words) + " chunk (" + type + ")";
        }
    }
    return "chunk " + type;
}

// Spelled out as ASCII ranges, so the answer does not depend on the locale.
bool isLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Whether zlib data inflates, to at most `limit` bytes.
bool inflates(const unsigned char* data, std::size_t size, std::size_t limit)
{
    LodePNGDecompressSettings settings;
    lodepng_decompress_settings_init(&settings);
    // Output beyond the limit makes lodepng report an error, so data that is merely too large
    // counts as not inflating.
    settings.max_output_size = limit;
    std::vector<unsigned char> out;
    return lodepng::decompress(out, data, size, settings) == 0;
}

// Why an ancillary chunk that passed its checksum is still damaged, or "" when it is not.
// Only what a chunk's own content can show; the engine uses none of these but tRNS.
std::string ancillaryDamage(const std::string& type, const unsigned char* data, std::size_t size,
                            unsigned colourType, std::size_t paletteEntries, bool paletteSeen)
{
    // Bounds the output of this trial inflation for compressed text as well as for colour
    // profiles.
    constexpr std::size_t LargestProfile = 16 * 1024 * 1024;
    const unsigned char* end = data + size;
    // Equals `end` when the chunk holds no zero byte; the tests below rely on that to tell a
    // missing terminator from an empty name (`zero == data`).
    const unsigned char* zero = std::find(data, end, 0);
    if (type == "iCCP" || type == "zTXt")
    {
        // A name, a zero, the compression method (0) and zlib data.
        if (zero == end || zero == data || zero + 2 > end || zero[1] != 0 ||
            !inflates(zero + 2, std::size_t(end - zero - 2), LargestProfile))
        {
            return "its compressed data is damaged";
        }
    }
    else if (type == "tEXt" && (zero == end || zero == data))
    {
        return "it has no keyword";
    }
    else if (type == "tIME" && size != 7)
    {
        return "it is " + std::to_string(size) + " bytes long, not 7";
    }
    else if (type == "tRNS")
    {
        // Grey needs one 16-bit sample (2 bytes) and RGB three (6 bytes). A palette image takes at
        // most one alpha byte per entry, so 4 entries accept up to 4 bytes, and its palette must
        // have come earlier. Other colour types accept no such chunk.
        const bool fits = colourType == 0   ? size == 2
                          : colourType == 2 ? size == 6
                          : colourType == 3 ? paletteSeen && size <= paletteEntries
                                            : false;
        if (!fits)
        {
            return "it does not fit this kind of image";
        }
    }
    return "";
}

// Checks a PNG file's chunk structure and every checksum, and keeps what the decoder
// needs: the critical chunks and the transparency (tRNS). Every other ancillary chunk
// (colour profile, gamma, text, time, ...) is of no use here and is left out; one that
// is damaged is said to be skipped, in a warning. A fault in a critical chunk fails.
bool keepDecodableChunks(const unsigned char* bytes, std::size_t size, const std::string& name,
                         std::vector<unsigned char>& kept)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size == 0)
    {
        return refuse(name, "is empty; a PNG file holds at least an 8-byte signature and an image header");
    }
    if (size < 8 || !std::equal(signature, signature + 8, bytes))
    {
        return refuse(name, "is not a PNG file (it does not begin with the PNG signature)");
    }
    // The output is a PNG stream of its own, so it starts with the signature too.
    kept.assign(bytes, bytes + 8);
    // These four values describe the chunks already passed. The image header must come first, so
    // the colour type is known before an ancillary chunk is judged by it.
    unsigned colourType = 0;
    std::size_t paletteEntries = 0;
    bool paletteSeen = false;
    bool imageData = false;
    std::size_t at = 8;
    for (bool first = true;; first = false)
    {
        // Length, type and checksum take 4 bytes each, so no chunk is shorter than 12. `at` never
        // passes `size`, since each length is checked before it is stepped over, and the
        // subtraction cannot wrap.
        if (size - at < 12)
        {
            return refuse(name, at == size ? "is cut short: it ends before its end chunk (IEND)"
                                           : "is cut short: it ends inside a chunk at byte " + std::to_string(at));
        }
        const std::uint32_t length = bigEndian(bytes + at);
        const std::string type(reinterpret_cast<const char*>(bytes + at + 4), 4);
        // Tested before the length, so that stray bytes are reported as such and not as a chunk
        // that is cut short.
        if (!std::all_of(bytes + at + 4, bytes + at + 8, isLetter))
        {
            return refuse(name, "is damaged: byte " + std::to_string(at) + " does not start a chunk");
        }
        // Compares against what is left instead of adding to `at`, which cannot overflow: at byte
        // 33 of a 100-byte file a chunk may hold up to 55 bytes.
        if (length > size - at - 12)
        {
            return refuse(name, "is cut short: its " + describeChunk(type) + " at byte " + std::to_string(at) +
                                    " holds " + std::to_string(length) + " bytes, the file " +
                                    std::to_string(size - at - 12) + " more");
        }
        const unsigned char* data = bytes + at + 8;
        // The checksum covers the type and the content but not the length field; its stored value
        // follows the content.
        const bool checksumMatches = lodepng_crc32(bytes + at + 4, length + 4) == bigEndian(data + length);
        // PNG marks a critical chunk by a capital first letter.
        const bool critical = type[0] >= 'A' && type[0] <= 'Z';
        if (first && type != "IHDR")
        {
            return refuse(name, "is damaged: it does not begin with an image header chunk (IHDR)");
        }
        if (critical && !checksumMatches)
        {
            return refuse(name, "is damaged: the checksum of its " + describeChunk(type) + " at byte " +
                                    std::to_string(at) + " does not match its content");
        }
        if (critical && type != "IHDR" && type != "PLTE" && type != "IDAT" && type != "IEND")
        {
            return refuse(name, "holds a " + describeChunk(type) +
                                    " that every reader must understand, and it is no standard PNG chunk");
        }
        // Content is examined only when the checksum matches, so a chunk gets one reason at most.
        // Critical chunks arrive here with none, having failed above.
        std::string damage = checksumMatches ? "" : "its checksum does not match";
        if (!critical && damage.empty())
        {
            damage = ancillaryDamage(type, data, length, colourType, paletteEntries, paletteSeen);
        }
        if (!damage.empty())
        {
            logMessage(ResourceLogSource,
                       name + ": " + describeChunk(type) + " is damaged (" + damage + "); it is skipped",
                       ELogLevel::Warning);
        }
        else if (critical || type == "tRNS")
        {
            // Copies the chunk whole, from its length field to its checksum, so the decoder can
            // read it unchanged.
            kept.insert(kept.end(), bytes + at, data + length + 4);
        }
        // The colour type is the tenth byte of the header. A header too short to have one is left
        // for lodepng_inspect to refuse.
        if (type == "IHDR" && length >= 10)
        {
            colourType = data[9];
        }
        // Updated after the chunk was judged, so a transparency chunk ahead of the palette finds
        // `paletteSeen` false and is skipped. A palette entry takes 3 bytes: 12 bytes make 4
        // entries.
        paletteSeen = paletteSeen || type == "PLTE";
        paletteEntries = type == "PLTE" ? length / 3 : paletteEntries;
        imageData = imageData || type == "IDAT";
        // Skipped chunks are stepped over by their stated length too, which was checked against
        // the file's size above.
        at += std::size_t(length) + 12;
        // Bytes after the end chunk are neither checked nor copied.
        if (type == "IEND")
        {
            break;
        }
    }
    if (!imageData)
    {
        return refuse(name, "holds no image data (no IDAT chunk)");
    }
    return true;
}

// The decoder's error codes in our words, for a file whose chunks are whole.
std::string decodeFailure(unsigned error)
{
    switch (error)
    {
    case 93:
        return "its image header (IHDR) gives a width or height of 0";
    case 94:
        return "its image header (IHDR) is not 13 bytes long";
    case 31:
    case 37:
        return "its image header (IHDR) gives a colour type and bit depth that do not go together";
    case 32:
    case 33:
    case 34:
        return "its image header (IHDR) names a compression, filter or interlace method PNG does not have";
    case 38:
        return "its palette (PLTE) holds no colours or more than the bit depth can address";
    case 106:
        return "it is a palette image without a palette chunk (PLTE)";
    case 36:
        return "its image data is damaged: a row starts with a filter type PNG does not have";
    case 91:
    case 109:
        return "its image data does not inflate to the size its header gives (the data is damaged or cut short)";
    case 82:
        return "a pixel names a colour its palette does not have";
    case 83:
        return "does not fit in memory";
    case 77:
    case 92:
    case 95:
    case 105:
        return "is too large to decode";
    default:
        break;
    }
    // Codes from the inflater, tested as ranges because they share one message. The switch has
    // already returned for the codes with wording of their own.
    if ((error >= 10 && error <= 26) || (error >= 49 && error <= 55) || error == 58 || error == 64)
    {
        return "its image data is damaged: the compressed data cannot be inflated";
    }
    return "cannot be decoded (decoder error " + std::to_string(error) + ")";
}
} // namespace

bool readPngImageFromMemory(const unsigned char* bytes, std::size_t size, unsigned channels,
                            const std::string& name, ImageResource& image, unsigned maxDimension,
                            ESingleChannel single, const PngSizeCheck& check)
{
    LodePNGColorType colourType;
    if (!colourTypeFor(channels, colourType))
    {
        return refuse(name,
                      "an image can be loaded with 1, 3 or 4 channels, not " + std::to_string(channels));
    }
    std::vector<unsigned char> chunks;
    if (!keepDecodableChunks(bytes, size, name, chunks))
    {
        return false;
    }
    // Inspection fills in the file's colour format and interlacing here; the output limit and the
    // one-channel choice below read them before decoding.
    lodepng::State state;
    unsigned width = 0;
    unsigned height = 0;
    unsigned error = lodepng_inspect(&width, &height, &state, chunks.data(), chunks.size());
    if (error != 0)
    {
        return refuse(name, decodeFailure(error));
    }
    // Judged from the header alone, before memory for pixels is taken. A side exactly as long as
    // the limit passes.
    if (width > maxDimension || height > maxDimension)
    {
        return refuse(name, "image of " + std::to_string(width) + " x " + std::to_string(height) +
                                " pixels is larger than the limit of " + std::to_string(maxDimension) +
                                " x " + std::to_string(maxDimension));
    }
    std::string reason;
    // An empty check accepts the image. A caller's check only sees sizes already within the limit.
    if (check && !check(width, height, reason))
    {
        return refuse(name, reason);
    }
    state.decoder.read_text_chunks = 0;
    state.decoder.remember_unknown_chunks = 0;
    // Stops the inflater at the size the header implies: 2 x 2 RGB pixels of 8 bits allow 2 * (1 +
    // 6) = 14 bytes.
    state.decoder.zlibsettings.max_output_size = expectedIdatBytes(state.info_png, width, height);
    // One channel of a file with more is picked or mixed here (see ESingleChannel.h):
    // the file is decoded with its alpha, whose presence (a transparency chunk) is known
    // only then.
    const LodePNGColorType stored = state.info_png.color.colortype;
    // A palette image does not count as grey, whatever its colours, and so takes the RGBA route
    // below.
    const bool greyFile = stored == LCT_GREY || stored == LCT_GREY_ALPHA;
    const bool oneOfMore = channels == 1 && !(stored == LCT_GREY && single == ESingleChannel::Grey);
    if (oneOfMore)
    {
        colourType = greyFile ? LCT_GREY_ALPHA : LCT_RGBA;
    }
    // The raw format is what lodepng converts to, so packed and 16-bit files also come out with 8
    // bits per channel.
    state.info_raw.colortype = colourType;
    state.info_raw.bitdepth = 8;
    std::vector<unsigned char> pixels;
    error = lodepng::decode(pixels, width, height, state, chunks.data(), chunks.size());
    if (error != 0)
    {
        return refuse(name, decodeFailure(error));
    }
    if (oneOfMore)
    {
        // Asked only after decoding, when a transparency chunk has been taken in. If alpha is
        // wanted but the file has none, the grey value is used instead.
        const bool pickAlpha = single == ESingleChannel::Alpha && lodepng_can_have_alpha(&state.info_png.color);
        const std::size_t stride = greyFile ? 2 : 4;
        const std::size_t count = std::size_t(width) * height;
        // Works in place: the write position `i` never runs ahead of the read position `i *
        // stride`, and a pixel's channels are read before its result is stored.
        for (std::size_t i = 0; i < count; ++i)
        {
            const unsigned char* p = &pixels[i * stride];
            // The weights add up to 256 and 128 rounds to nearest, so equal channels keep their
            // value: white gives (255 * 256 + 128) >> 8 = 255, pure red 54.
            pixels[i] = pickAlpha  ? p[stride - 1]
                        : greyFile ? p[0]
                                   : static_cast<unsigned char>((54u * p[0] + 183u * p[1] + 19u * p[2] + 128u) >> 8);
        }
        pixels.resize(count);
    }
    // Nothing after this point can fail, so an image that was refused leaves the caller's data as
    // it was.
    image.data.swap(pixels);
    image.width = width;
    image.height = height;
    image.channels = channels;
    return true;
}

bool readPngImage(const std::string& path, unsigned channels, ImageResource& image, ESingleChannel single,
                  const PngSizeCheck& check)
{
    // Looks for the text anywhere in the path and minds its case.
    if (path.find(".png") == std::string::npos)
    {
        return refuse(path, "an image file name must contain \".png\"");
    }
    LodePNGColorType colourType;
    // Tested before the file is opened, so that a wrong count costs no reading.
    if (!colourTypeFor(channels, colourType))
    {
        return refuse(path,
                      "an image can be loaded with 1, 3 or 4 channels, not " + std::to_string(channels));
    }
    std::string bytes, reason;
    if (!readWholeFile(path, ImageFile, bytes, reason))
    {
        return refuse(path, reason);
    }
    return readPngImageFromMemory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                  channels, path, image, MaxPngDimension, single, check);
}

} // namespace halvorn
