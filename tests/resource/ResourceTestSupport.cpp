/*
 * Gives the resource tests a private working directory and the files to put in it. Tests use
 * relative paths, so the directory object has to be created before the first file is written and
 * has to outlive the last read. Pixels follow a fixed formula that the tests evaluate again to
 * check what was read.
 */
#include "ResourceTestSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <lodepng.h>
#include <random>

namespace halvorn
{

CTempWorkingDirectory::CTempWorkingDirectory() : m_previous(std::filesystem::current_path().string())
{
    // Two random numbers in the name keep test processes running side by side apart.
    std::random_device seed;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("halvorn_resource_" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(dir);
    m_path = dir.string();
    std::filesystem::current_path(dir);
}

CTempWorkingDirectory::~CTempWorkingDirectory()
{
    std::error_code error;
    // Leaves the directory before removing it. The error_code forms report failure without
    // throwing, as a destructor must not throw here.
    std::filesystem::current_path(m_previous, error);
    std::filesystem::remove_all(m_path, error);
}

void writeFile(const std::string& path, const std::string& content)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare name such as p.ini has no parent directory to create.
    if (!parent.empty())
    {
        std::filesystem::create_directories(parent);
    }
    std::ofstream(path, std::ios::binary) << content;
}

std::uint8_t pngTestValue(unsigned x, unsigned y, unsigned channel)
{
    // Pixel (2, 1), channel 2: 32 + 4 + 128 = 164. Values wrap at 256, so columns 16 apart are
    // equal.
    return static_cast<std::uint8_t>((x * 16 + y * 4 + channel * 64) & 255);
}

void writePng(const std::string& path, unsigned width, unsigned height, unsigned channels, bool interlaced)
{
    // Indexed by channel count, 1 to 4; entry 0 only fills the place.
    static const LodePNGColorType types[5] = {LCT_GREY, LCT_GREY, LCT_GREY_ALPHA, LCT_RGB, LCT_RGBA};
    std::vector<unsigned char> pixels;
    for (unsigned y = 0; y < height; ++y)
    {
        for (unsigned x = 0; x < width; ++x)
        {
            for (unsigned c = 0; c < channels; ++c)
            {
                pixels.push_back(pngTestValue(x, y, c));
            }
        }
    }
    lodepng::State state;
    state.info_raw.colortype = types[channels];
    state.info_png.color.colortype = types[channels];
    state.info_png.interlace_method = interlaced ? 1 : 0;
    // Otherwise the encoder may choose a smaller colour type than the one asked for.
    state.encoder.auto_convert = 0;
    std::vector<unsigned char> png;
    ASSERT_EQ(lodepng::encode(png, pixels, width, height, state), 0u) << path;
    writeFile(path, std::string(png.begin(), png.end()));
}

} // namespace halvorn
