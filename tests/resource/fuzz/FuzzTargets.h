#pragma once

// The bodies of the resource fuzz targets. Each libFuzzer entry (fuzz_*.cpp) calls one
// of them; FuzzCorpusTest replays the seed corpora through all of them under the
// normal test build, so a regression shows up without a fuzzing toolchain.

#include "halvorn/base/CIniFile.h"
#include "halvorn/resource/ImageResource.h"
#include "halvorn/resource/IncludeExpansion.h"
#include "halvorn/resource/MaterialFileReader.h"
#include "halvorn/resource/MeshResource.h"
#include "halvorn/resource/ObjMeshReader.h"
#include "halvorn/resource/PngImageReader.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <lodepng.h>
#include <string>
#include <unistd.h>

namespace halvorn
{

namespace fuzz
{
// Keeps one fuzzed image at a few megabytes; the reader's real limit is tested elsewhere.
constexpr unsigned MaxFuzzPngDimension = 1024;

// The readers that take a path get the input through a scratch file of this process.
inline std::string scratchPath(const char* suffix)
{
    return "/tmp/halvorn_fuzz_" + std::to_string(getpid()) + suffix;
}

inline std::string writeScratch(const char* suffix, const std::uint8_t* data, std::size_t size)
{
    const std::string path = scratchPath(suffix);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    return path;
}

inline int iniFile(const std::uint8_t* data, std::size_t size)
{
    CIniFile ini;
    if (ini.load(writeScratch(".ini", data, size)))
    {
        ini.getString("vertex", "file", "");
        ini.getInt("window", "width", 0);
    }
    return 0;
}

// Include names resolve against data/shader/include/ of the working directory; the
// harness prepares one with a few files (prepareIncludeFolder).
inline int includes(const std::uint8_t* data, std::size_t size)
{
    std::string output;
    expandIncludes(std::string(reinterpret_cast<const char*>(data), size), output);
    return 0;
}

inline void prepareIncludeFolder()
{
    const std::string folder = ShaderIncludeFolder;
    std::error_code error;
    std::filesystem::create_directories(folder + "sub", error);
    std::ofstream(folder + "a.glsl") << "float a() { return 1.0; }\n";
    std::ofstream(folder + "sub/b.glsl") << "#include \"a.glsl\"\n";
}

// The first byte picks the form: odd INI, even JSON.
inline int materialFile(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    const std::string path = writeScratch((data[0] & 1) ? ".ini" : ".json", data + 1, size - 1);
    std::string slots[5];
    readMaterialFile(path, slots[0], slots[1], slots[2], slots[3], slots[4]);
    return 0;
}

inline int objMesh(const std::uint8_t* data, std::size_t size)
{
    MeshResource mesh;
    if (readObjMeshFromText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.obj", mesh))
    {
        const std::size_t vertices = mesh.positions.size() / 3;
        for (const std::uint32_t index : mesh.indices)
        {
            if (index >= vertices)
            {
                __builtin_trap();
            }
        }
        if ((!mesh.normals.empty() && mesh.normals.size() != mesh.positions.size()) ||
            (!mesh.uvs.empty() && mesh.uvs.size() / 2 != vertices) || mesh.indices.size() % 3 != 0)
        {
            __builtin_trap();
        }
    }
    return 0;
}

// Rewrites every chunk's CRC so mutations reach the decoder instead of its checksum test.
inline void fixChunkCrcs(std::string& png)
{
    std::size_t at = 8;
    while (at + 12 <= png.size())
    {
        const auto* p = reinterpret_cast<const unsigned char*>(png.data() + at);
        const std::size_t length = (std::size_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
        if (length > png.size() - at - 12)
        {
            return;
        }
        lodepng_chunk_generate_crc(reinterpret_cast<unsigned char*>(&png[at]));
        at += length + 12;
    }
}

// The first byte picks the channel count (0 to 4, so refused counts are covered too),
// the second whether chunk CRCs are repaired first.
inline int pngImage(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
    {
        return 0;
    }
    const unsigned channels = data[0] % 5;
    std::string png(reinterpret_cast<const char*>(data + 2), size - 2);
    if (data[1] & 1)
    {
        fixChunkCrcs(png);
    }
    ImageResource image;
    if (readPngImageFromMemory(reinterpret_cast<const unsigned char*>(png.data()), png.size(), channels,
                               "fuzz.png", image, MaxFuzzPngDimension) &&
        image.data.size() != std::size_t{image.width} * image.height * channels)
    {
        __builtin_trap();
    }
    return 0;
}
} // namespace fuzz

} // namespace halvorn
