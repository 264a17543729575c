#include "halvorn/resource/PngImageReader.h"

#include "halvorn/base/FileReading.h"
#include "halvorn/resource/ImageResource.h"

#include <lodepng.h>

namespace halvorn
{

namespace
{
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

std::size_t scanlineBytes(std::size_t width, std::size_t height, std::size_t bitsPerPixel)
{
    return width == 0 || height == 0 ? 0 : height * (1 + (width * bitsPerPixel + 7) / 8);
}

// The exact size of the inflated image data the header promises (filter bytes included,
// all seven Adam7 passes when interlaced), so the inflater can stop at it.
std::size_t expectedIdatBytes(const LodePNGInfo& info, unsigned width, unsigned height)
{
    const std::size_t bpp = lodepng_get_bpp(&info.color);
    if (info.interlace_method == 0)
    {
        return scanlineBytes(width, height, bpp);
    }
    static constexpr unsigned startX[7] = {0, 4, 0, 2, 0, 1, 0};
    static constexpr unsigned startY[7] = {0, 0, 4, 0, 2, 0, 1};
    static constexpr unsigned stepX[7] = {8, 8, 4, 4, 2, 2, 1};
    static constexpr unsigned stepY[7] = {8, 8, 8, 4, 4, 2, 2};
    std::size_t total = 0;
    for (int pass = 0; pass < 7; ++pass)
    {
        const std::size_t w = (width + stepX[pass] - startX[pass] - 1) / stepX[pass];
        const std::size_t h = (height + stepY[pass] - startY[pass] - 1) / stepY[pass];
        total += scanlineBytes(w, h, bpp);
    }
    return total;
}

bool refuse(const std::string& name, const std::string& reason)
{
    logLoadFailure(name, reason);
    return false;
}
} // namespace

bool readPngImageFromMemory(const unsigned char* bytes, std::size_t size, unsigned channels,
                            const std::string& name, ImageResource& image, unsigned maxDimension)
{
    LodePNGColorType colourType;
    if (!colourTypeFor(channels, colourType))
    {
        return refuse(name,
                      "an image can be loaded with 1, 3 or 4 channels, not " + std::to_string(channels));
    }
    lodepng::State state;
    unsigned width = 0;
    unsigned height = 0;
    unsigned error = lodepng_inspect(&width, &height, &state, bytes, size);
    if (error != 0)
    {
        return refuse(name, std::string("not a PNG file (") + lodepng_error_text(error) + ")");
    }
    if (width > maxDimension || height > maxDimension)
    {
        return refuse(name, "image of " + std::to_string(width) + " x " + std::to_string(height) +
                                " pixels is larger than the limit of " + std::to_string(maxDimension) +
                                " x " + std::to_string(maxDimension));
    }
    // Text and unknown chunks are of no use here and would only cost inflating.
    state.decoder.read_text_chunks = 0;
    state.decoder.remember_unknown_chunks = 0;
    state.decoder.zlibsettings.max_output_size = expectedIdatBytes(state.info_png, width, height);
    state.info_raw.colortype = colourType;
    state.info_raw.bitdepth = 8;
    std::vector<unsigned char> pixels;
    error = lodepng::decode(pixels, width, height, state, bytes, size);
    if (error != 0)
    {
        return refuse(name, std::string("PNG cannot be decoded (") + lodepng_error_text(error) + ")");
    }
    image.data.swap(pixels);
    image.width = width;
    image.height = height;
    image.channels = channels;
    return true;
}

bool readPngImage(const std::string& path, unsigned channels, ImageResource& image)
{
    if (path.find(".png") == std::string::npos)
    {
        return refuse(path, "an image file name must contain \".png\"");
    }
    LodePNGColorType colourType;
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
                                  channels, path, image);
}

} // namespace halvorn
