/*
 * Builds WAV files in memory and checks what parseWav makes of them: samples, channels and rate
 * for those it reads, the exact reason text for those it refuses. The helpers nest from the inside
 * out: u16 and u32 write little-endian fields, format and extensible fill a format chunk, chunk
 * adds id and size, and riff puts the outer header in front. The last test reads files from disk
 * through readWavFile by relative path, so it needs a working directory that holds data/.
 */
#include "halvorn/audio/WavReading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>
#include <string>

namespace halvorn
{

namespace
{
// Lowest byte first, as RIFF stores numbers: 1000 (0x3e8) becomes e8 03 00 00.
std::string u32(std::uint32_t v)
{
    return std::string{char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
}

std::string u16(std::uint16_t v)
{
    return std::string{char(v & 0xff), char((v >> 8) & 0xff)};
}

// The size field counts the body alone, not the zero byte that pads an odd body to an even length.
// "abc" gives size 3 but takes 12 bytes in all: 4 of id, 4 of size, 3 of body and 1 of padding.
std::string chunk(const std::string& id, const std::string& body)
{
    return id + u32(static_cast<std::uint32_t>(body.size())) + body +
           (body.size() % 2 ? std::string(1, '\0') : "");
}

// Byte rate and frame size are derived, so a case gives only the four basic values: mono, 44100 Hz
// and 16 bits make 88200 and 2. The divisions are whole-number ones, so the 4-bit case gets a
// frame size of 0.
std::string format(std::uint16_t code, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    return chunk("fmt ", u16(code) + u16(channels) + u32(rate) + u32(rate * channels * bits / 8) +
                             u16(static_cast<std::uint16_t>(channels * bits / 8)) + u16(bits));
}

// The outer size leaves out the first eight bytes but counts "WAVE", hence the 4: with no chunks
// the field holds 4.
std::string riff(const std::string& chunks)
{
    return "RIFF" + u32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

// As signed 16-bit values these are 1, -1, 32767 and -32768, so both ends of the range and the
// sign are covered in 8 bytes.
const std::string FourSamples = u16(1) + u16(0xffff) + u16(0x7fff) + u16(0x8000);

// The extensible form of the format chunk: the code 0xFFFE, and the sub-format's code in the
// first two bytes of its GUID.
std::string extensible(std::uint16_t subFormat, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                       const std::string& guidTail = std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14))
{
    // The 22 is the length of what follows it: 2 bytes of valid bits, 4 of speaker mask and 16 of
    // GUID. Mask 4 is the front centre speaker for mono, and 3 is front left plus front right for
    // stereo.
    return chunk("fmt ", u16(0xFFFE) + u16(channels) + u32(rate) + u32(rate * channels * bits / 8) +
                             u16(static_cast<std::uint16_t>(channels * bits / 8)) + u16(bits) + u16(22) + u16(bits) +
                             u32(channels == 1 ? 4 : 3) + u16(subFormat) + guidTail);
}

std::string f32(float v)
{
    // Copying the bytes gives the bit pattern without breaking the aliasing rules. 1.0f is
    // 0x3f800000, so it is written as 00 00 80 3f.
    std::uint32_t word = 0;
    std::memcpy(&word, &v, sizeof word);
    return u32(word);
}

std::string f64(double v)
{
    std::uint64_t word = 0;
    std::memcpy(&word, &v, sizeof word);
    // The low half goes first, which keeps the eight bytes little-endian as a whole.
    return u32(static_cast<std::uint32_t>(word)) + u32(static_cast<std::uint32_t>(word >> 32));
}

// Takes ints so that a byte can be written as signed or unsigned: -1 and 255 give the same byte,
// as do -128 and 128. Zero bytes are kept, where a string built from a plain literal would end at
// the first one.
std::string bytes(std::initializer_list<int> values)
{
    std::string text;
    for (int v : values)
    {
        text += static_cast<char>(v);
    }
    return text;
}
} // namespace

TEST(WavReadingTest, EverySampleFormatWrittenByCommonToolsBecomesTheSame16Bits)
{
    // Used to be refused: 8, 24 and 32 bits, float and the extensible format chunk. The same
    // four levels (silence, just above, full positive, full negative) in each.
    const std::vector<std::int16_t> levels{0, 256, 32767, -32768};
    // Integer formats keep their top 16 bits. The 24-bit bytes 0, 0, 1 are 65536, and 65536 / 256
    // = 256; the 32-bit 0x01000000 / 65536 is 256 too. Unsigned 8-bit is centred on 128 first:
    // (129 - 128) * 256 = 256, and 255 gives 127 * 256 = 32512, so that format cannot reach 32767.
    const struct
    {
        const char* name;
        std::string bytes;
        // Floats scale by 32767 and lose their fraction: 0.5 gives 16383.5 and so 16383, and -1
        // gives -32767 rather than -32768. Values beyond one are held at the ends, and NaN becomes
        // silence.
        std::vector<std::int16_t> samples;
    } cases[] = {
        {"8-bit, unsigned", riff(format(1, 1, 8000, 8) + chunk("data", bytes({128, 129, 255, 0}))),
         {0, 256, 32512, -32768}},
        {"24-bit", riff(format(1, 1, 48000, 24) + chunk("data", bytes({0, 0, 0, 0, 0, 1, -1, -1, 0x7f, 0, 0, -128}))),
         levels},
        {"32-bit", riff(format(1, 1, 48000, 32) + chunk("data", u32(0) + u32(0x01000000) + u32(0x7fffffff) + u32(0x80000000u))),
         levels},
        {"32-bit float", riff(format(3, 1, 48000, 32) + chunk("data", f32(0) + f32(0.5f) + f32(1) + f32(-1))),
         {0, 16383, 32767, -32767}},
        {"float beyond one and NaN", riff(format(3, 1, 48000, 32) + chunk("data", f32(4) + f32(-4) + f32(NAN) + f32(0))),
         {32767, -32767, 0, 0}},
        {"64-bit float", riff(format(3, 1, 48000, 64) + chunk("data", f64(0) + f64(0.5) + f64(1) + f64(-1))),
         {0, 16383, 32767, -32767}},
        {"extensible 16-bit", riff(extensible(1, 1, 44100, 16) + chunk("data", u16(0) + u16(256) + u16(32767) + u16(0x8000))),
         levels},
        {"extensible 24-bit stereo",
         riff(extensible(1, 2, 44100, 24) + chunk("data", bytes({0, 0, 0, 0, 0, 1, -1, -1, 0x7f, 0, 0, -128}))), levels},
        {"extensible float", riff(extensible(3, 1, 44100, 32) + chunk("data", f32(0) + f32(0.5f) + f32(1) + f32(-1))),
         {0, 16383, 32767, -32767}},
    };
    for (const auto& c : cases)
    {
        WavSound sound;
        std::string reason;
        ASSERT_TRUE(parseWav(c.bytes, sound, reason)) << c.name << ": " << reason;
        // The list holds single values, not frames, with the channels interleaved. The stereo case
        // is two frames of two values and so matches the same four levels as the mono ones.
        EXPECT_EQ(sound.samples, c.samples) << c.name;
    }
}

TEST(WavReadingTest, ReadsMonoAndStereoPcmSkippingOtherChunks)
{
    WavSound sound;
    std::string reason;
    // The LIST body has an odd length, so the reader must step over its padding byte as well.
    // Without that it would look for the format chunk one byte too early.
    ASSERT_TRUE(parseWav(riff(chunk("LIST", "abc") + format(1, 1, 44100, 16) + chunk("data", FourSamples)),
                         sound, reason))
        << reason;
    EXPECT_EQ(sound.channels, 1);
    EXPECT_EQ(sound.sampleRate, 44100);
    EXPECT_EQ(sound.samples, (std::vector<std::int16_t>{1, -1, 32767, -32768}));

    // A trailing half frame of a stereo sound is dropped.
    ASSERT_TRUE(parseWav(riff(format(1, 2, 22050, 16) + chunk("data", FourSamples + u16(5))), sound, reason))
        << reason;
    // The data is 10 bytes and a stereo frame takes 4, so two whole frames, or four values,
    // remain. The sound object still held four samples from the first parse, so a reader that
    // appended would end with eight.
    EXPECT_EQ(sound.channels, 2);
    EXPECT_EQ(sound.samples.size(), 4u);
}

TEST(WavReadingTest, RefusesWhatIsNotAShortPcmSound)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const std::string fmt = format(1, 1, 44100, 16);
    // The size near 4 GiB is there for overflow. The chunk's body would start at byte 12 + 24 + 8
    // = 44, and 44 + 0xfffffff0 wraps to 28 in 32 bits, which looks as if it fitted the file. "no
    // data" and "no samples" differ too: the first has no data chunk, the second has one of length
    // zero.
    const Case cases[] = {
        {"empty", "", "not a RIFF WAVE file"},
        {"another RIFF kind", "RIFF" + u32(4) + "AVI ", "not a RIFF WAVE file"},
        {"chunk past the end", riff(fmt + "data" + u32(1000) + FourSamples),
         "a chunk runs past the end of the file"},
        {"size near 4 GiB", riff(fmt + "data" + u32(0xfffffff0u)), "a chunk runs past the end of the file"},
        // A format that is not read says which it is and which are.
        {"compressed", riff(format(2, 1, 44100, 4) + chunk("data", FourSamples)),
         "format 2 (Microsoft ADPCM), 4 bits a sample: not read; sounds are read as PCM of 8, 16, 24 or 32 bits "
         "or as 32- or 64-bit float (plain or extensible), mono or stereo"},
        {"12-bit PCM", riff(format(1, 1, 44100, 12) + chunk("data", FourSamples)),
         "format 1 (PCM), 12 bits a sample: not read; sounds are read as PCM of 8, 16, 24 or 32 bits or as 32- or "
         "64-bit float (plain or extensible), mono or stereo"},
        {"extensible mu-law", riff(extensible(7, 1, 8000, 8) + chunk("data", FourSamples)),
         "extensible format with sub-format 7 (mu-law), 8 bits a sample: not read; sounds are read as PCM of 8, 16, "
         "24 or 32 bits or as 32- or 64-bit float (plain or extensible), mono or stereo"},
        {"extensible of a vendor's own", riff(extensible(1, 1, 8000, 16, std::string(14, 'x')) + chunk("data", FourSamples)),
         "extensible format with a sub-format of its own: not read; sounds are read as PCM of 8, 16, 24 or 32 bits "
         "or as 32- or 64-bit float, mono or stereo"},
        {"extensible cut short", riff(chunk("fmt ", u16(0xFFFE) + u16(1) + u32(8000) + u32(16000) + u16(2) + u16(16)) +
                                      chunk("data", FourSamples)),
         "extensible format chunk too short"},
        {"six channels", riff(format(1, 6, 44100, 16) + chunk("data", FourSamples)),
         "6 channels: neither mono nor stereo"},
        {"rate zero", riff(format(1, 1, 0, 16) + chunk("data", FourSamples)), "sample rate out of range"},
        {"short format", riff(chunk("fmt ", u16(1)) + chunk("data", FourSamples)), "format chunk too short"},
        {"data first", riff(chunk("data", FourSamples) + fmt), "data chunk before the format chunk"},
        {"no data", riff(fmt), "no data chunk"},
        {"no chunks", riff(""), "no format chunk"},
        {"no samples", riff(fmt + chunk("data", "")), "no samples"},
    };
    for (const Case& c : cases)
    {
        // Fresh for each case, so that a reason left by one file cannot satisfy the check for the
        // next.
        WavSound sound;
        std::string reason;
        EXPECT_FALSE(parseWav(c.bytes, sound, reason)) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
    }
}

TEST(WavReadingTest, TheGamesSoundsRead)
{
    for (const char* name : {"shot", "hit", "destroyed", "warning", "win", "lose"})
    {
        WavSound sound;
        std::string reason;
        EXPECT_TRUE(readWavFile(std::string("data/sound/") + name + ".wav", sound, reason))
            << name << ": " << reason;
        EXPECT_EQ(sound.channels, 1) << name;
        // At 44100 Hz, 4410 mono samples last exactly 0.1 seconds.
        EXPECT_GT(sound.samples.size(), 4410u) << name << ": at least a tenth of a second";
    }
    WavSound sound;
    std::string reason;
    EXPECT_FALSE(readWavFile("data/sound/no_such_sound.wav", sound, reason));
    // On Linux a folder can be opened for reading and fails only when it is read, so a check of
    // the open alone would not catch this.
    EXPECT_FALSE(readWavFile("data/sound", sound, reason)) << "a folder is not a sound";
}

} // namespace halvorn
