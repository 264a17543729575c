#include "halvorn/audio/WavReading.h"

#include "halvorn/base/FileReading.h"

#include <cstring>

namespace halvorn
{

namespace
{
constexpr std::size_t RiffHeaderBytes = 12;
constexpr std::size_t ChunkHeaderBytes = 8;
constexpr std::size_t FormatBytes = 16;
constexpr std::uint16_t PcmFormat = 1;

std::uint32_t readU32(const std::string& bytes, std::size_t at)
{
    const auto byte = [&](std::size_t i)
    { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    return byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24);
}

std::uint16_t readU16(const std::string& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

bool fail(std::string& reason, const char* text)
{
    reason = text;
    return false;
}
} // namespace

bool parseWav(const std::string& bytes, WavSound& sound, std::string& reason)
{
    if (bytes.size() < RiffHeaderBytes || bytes.compare(0, 4, "RIFF") != 0 ||
        bytes.compare(8, 4, "WAVE") != 0)
    {
        return fail(reason, "not a RIFF WAVE file");
    }
    bool haveFormat = false;
    std::size_t at = RiffHeaderBytes;
    while (at + ChunkHeaderBytes <= bytes.size())
    {
        const std::string id = bytes.substr(at, 4);
        const std::uint32_t size = readU32(bytes, at + 4);
        const std::size_t body = at + ChunkHeaderBytes;
        if (size > bytes.size() - body)
        {
            return fail(reason, "a chunk runs past the end of the file");
        }
        if (id == "fmt ")
        {
            if (size < FormatBytes)
            {
                return fail(reason, "format chunk too short");
            }
            const std::uint16_t format = readU16(bytes, body);
            sound.channels = readU16(bytes, body + 2);
            sound.sampleRate = static_cast<int>(readU32(bytes, body + 4));
            const std::uint16_t bits = readU16(bytes, body + 14);
            if (format != PcmFormat || bits != 16)
            {
                return fail(reason, "not 16-bit PCM");
            }
            if (sound.channels < 1 || sound.channels > 2)
            {
                return fail(reason, "neither mono nor stereo");
            }
            if (sound.sampleRate < 1000 || sound.sampleRate > 192000)
            {
                return fail(reason, "sample rate out of range");
            }
            haveFormat = true;
        }
        else if (id == "data")
        {
            if (!haveFormat)
            {
                return fail(reason, "data chunk before the format chunk");
            }
            if (size > MaxWavDataBytes)
            {
                return fail(reason, "sound too long");
            }
            const std::size_t frameBytes = 2u * static_cast<std::size_t>(sound.channels);
            const std::size_t usable = size - size % frameBytes;
            sound.samples.resize(usable / 2);
            for (std::size_t i = 0; i < sound.samples.size(); ++i)
            {
                sound.samples[i] = static_cast<std::int16_t>(readU16(bytes, body + 2 * i));
            }
            if (sound.samples.empty())
            {
                return fail(reason, "no samples");
            }
            return true;
        }
        // Chunks are padded to an even size.
        at = body + size + (size & 1u);
    }
    return fail(reason, haveFormat ? "no data chunk" : "no format chunk");
}

bool readWavFile(const std::string& path, WavSound& sound, std::string& reason)
{
    // The samples and room for the header chunks around them.
    constexpr FileKind SoundFile{"sound file", MaxWavDataBytes + 4096};
    std::string bytes;
    if (!readWholeFile(path, SoundFile, bytes, reason))
    {
        return false;
    }
    return parseWav(bytes, sound, reason);
}

} // namespace halvorn
