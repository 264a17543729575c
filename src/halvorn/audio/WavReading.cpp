/*
 * Turns the bytes of a RIFF/WAVE sound into 16-bit samples. parseWav walks the chunks in file
 * order: readFormat takes the channels, the rate and the SampleFormat from the format chunk, then
 * sampleAt converts the first data chunk and the walk ends there, so the format has to come first.
 * A refusal while parsing goes through fail, which sets the reason and returns false. The byte
 * readers check no bounds themselves; parseWav compares a chunk's size with the bytes that are
 * left before its body is read.
 */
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
// The extensible form: cbSize, valid bits, channel mask and the sub-format's GUID.
constexpr std::size_t ExtensibleFormatBytes = 40;
constexpr std::uint16_t PcmFormat = 1;
constexpr std::uint16_t FloatFormat = 3;
constexpr std::uint16_t ExtensibleFormat = 0xFFFE;
// The 14 bytes that follow the format code in the GUID of every standard sub-format.
constexpr char SubFormatGuidTail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";

// Least significant byte first: 44 AC 00 00 gives 44100. The caller makes sure that four bytes are
// there.
std::uint32_t readU32(const std::string& bytes, std::size_t at)
{
    // The step through unsigned char keeps a byte of 0x80 or more from being sign-extended over
    // the higher bits where char is signed.
    const auto byte = [&](std::size_t i)
    { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    return byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24);
}

std::uint16_t readU16(const std::string& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

bool fail(std::string& reason, const std::string& text)
{
    reason = text;
    return false;
}

// Serves the wording of a refusal; isRead decides what is accepted.
const char* formatName(std::uint16_t code)
{
    switch (code)
    {
    case PcmFormat:
        return "PCM";
    case 2:
        return "Microsoft ADPCM";
    case FloatFormat:
        return "IEEE float";
    case 6:
        return "A-law";
    case 7:
        return "mu-law";
    case 0x11:
        return "IMA ADPCM";
    case 0x55:
        return "MPEG layer 3";
    default:
        return "an unknown kind";
    }
}

// How the samples are stored, once the format chunk is read.
struct SampleFormat
{
    std::uint16_t code = 0; // PcmFormat or FloatFormat, the extensible form resolved
    std::uint16_t bits = 0; // per sample as stored
};

// Lets through whole-byte widths only, so the sample and frame sizes that parseWav divides by are
// never zero.
bool isRead(const SampleFormat& format)
{
    if (format.code == PcmFormat)
    {
        return format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32;
    }
    return format.code == FloatFormat && (format.bits == 32 || format.bits == 64);
}

// "format 2 (Microsoft ADPCM), 4 bits" and what is read instead.
std::string notRead(std::uint16_t code, std::uint16_t bits, bool extensible)
{
    return std::string(extensible ? "extensible format with sub-format " : "format ") + std::to_string(code) + " (" +
           formatName(code) + "), " + std::to_string(bits) +
           " bits a sample: not read; sounds are read as PCM of 8, 16, 24 or 32 bits or as 32- or 64-bit float "
           "(plain or extensible), mono or stereo";
}

bool readFormat(const std::string& bytes, std::size_t body, std::uint32_t size, WavSound& sound,
                SampleFormat& format, std::string& reason)
{
    if (size < FormatBytes)
    {
        return fail(reason, "format chunk too short");
    }
    std::uint16_t code = readU16(bytes, body);
    sound.channels = readU16(bytes, body + 2);
    // A stored rate too large for int turns negative here and is then refused by the range check
    // below.
    sound.sampleRate = static_cast<int>(readU32(bytes, body + 4));
    const std::uint16_t bits = readU16(bytes, body + 14);
    const bool extensible = code == ExtensibleFormat;
    if (extensible)
    {
        if (size < ExtensibleFormatBytes)
        {
            return fail(reason, "extensible format chunk too short");
        }
        // The sub-format's code, in the first two bytes of its GUID.
        code = readU16(bytes, body + 24);
        // The length is given because the tail contains zero bytes, at which a C string comparison
        // would stop. Offset 26 plus 14 is 40, just what the size check above covers.
        if (bytes.compare(body + 26, 14, SubFormatGuidTail, 14) != 0)
        {
            return fail(reason, "extensible format with a sub-format of its own: not read; sounds are read as PCM "
                                "of 8, 16, 24 or 32 bits or as 32- or 64-bit float, mono or stereo");
        }
    }
    format = SampleFormat{code, bits};
    if (!isRead(format))
    {
        return fail(reason, notRead(code, bits, extensible));
    }
    if (sound.channels < 1 || sound.channels > 2)
    {
        return fail(reason, std::to_string(sound.channels) + " channels: neither mono nor stereo");
    }
    if (sound.sampleRate < 1000 || sound.sampleRate > 192000)
    {
        return fail(reason, "sample rate out of range");
    }
    return true;
}

// Converting a float beyond the 16-bit range to an integer is undefined, so sampleAt limits the
// value first. NaN fails every comparison, even the one with itself, and so reaches the last
// branch.
float clampedUnit(double value)
{
    // NaN becomes silence.
    return value > 1.0 ? 1.0f : value < -1.0 ? -1.0f : value == value ? static_cast<float>(value) : 0.0f;
}

// One stored sample as 16 bits: integers keep their top 16 bits, floats are scaled.
std::int16_t sampleAt(const std::string& bytes, std::size_t at, const SampleFormat& format)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    if (format.code == FloatFormat)
    {
        double value = 0.0;
        if (format.bits == 32)
        {
            const std::uint32_t word = readU32(bytes, at);
            float f = 0.0f;
            // Copies the bits unchanged; a cast would convert the number instead.
            std::memcpy(&f, &word, sizeof f);
            value = f;
        }
        else
        {
            const std::uint64_t word = readU32(bytes, at) | (static_cast<std::uint64_t>(readU32(bytes, at + 4)) << 32);
            std::memcpy(&value, &word, sizeof value);
        }
        // Scaling by 32767 keeps 1.0 within 16 bits. The cast drops the fraction: 0.5 gives 16383,
        // and -1.0 gives -32767.
        return static_cast<std::int16_t>(clampedUnit(value) * 32767.0f);
    }
    switch (format.bits)
    {
    // A stored 0 becomes -32768 and a stored 255 becomes 32512.
    case 8:
        // Unsigned, centred on 128.
        return static_cast<std::int16_t>((static_cast<int>(byte(0)) - 128) * 256);
    case 16:
        return static_cast<std::int16_t>(readU16(bytes, at));
    case 24:
        // The lowest byte is dropped; the cast through 16 unsigned bits makes the top bit of
        // byte(2) the sign.
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(byte(1) | (byte(2) << 8)));
    default:
        // Only 32 bits can arrive here, since isRead has refused other widths; the upper half
        // starts two bytes in.
        return static_cast<std::int16_t>(readU16(bytes, at + 2));
    }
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
    SampleFormat format;
    std::size_t at = RiffHeaderBytes;
    // Fewer than eight bytes at the end are ignored. The test also holds when the padding byte of
    // the last chunk is absent and the position is one past the end.
    while (at + ChunkHeaderBytes <= bytes.size())
    {
        const std::string id = bytes.substr(at, 4);
        const std::uint32_t size = readU32(bytes, at + 4);
        const std::size_t body = at + ChunkHeaderBytes;
        // The loop condition keeps body within the bytes, so this subtraction cannot wrap,
        // whatever size the file claims.
        if (size > bytes.size() - body)
        {
            return fail(reason, "a chunk runs past the end of the file");
        }
        if (id == "fmt ")
        {
            if (!readFormat(bytes, body, size, sound, format, reason))
            {
                return false;
            }
            haveFormat = true;
        }
        else if (id == "data")
        {
            if (!haveFormat)
            {
                return fail(reason, "data chunk before the format chunk");
            }
            // Checked before the samples are allocated. An 8-bit sound doubles in memory, so 16
            // MiB of data become 32 MiB.
            if (size > MaxWavDataBytes)
            {
                return fail(reason, "sound too long");
            }
            const std::size_t sampleBytes = format.bits / 8u;
            const std::size_t frameBytes = sampleBytes * static_cast<std::size_t>(sound.channels);
            // Drops an incomplete frame at the end, so that left and right stay paired: 7 bytes of
            // 16-bit stereo have frames of 4 bytes, leaving 4 usable bytes and 2 samples.
            const std::size_t usable = size - size % frameBytes;
            sound.samples.resize(usable / sampleBytes);
            for (std::size_t i = 0; i < sound.samples.size(); ++i)
            {
                sound.samples[i] = sampleAt(bytes, body + sampleBytes * i, format);
            }
            // Reached when the data chunk is empty or shorter than one frame.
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
