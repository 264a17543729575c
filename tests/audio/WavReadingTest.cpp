#include "halvorn/audio/WavReading.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace halvorn
{

namespace
{
std::string u32(std::uint32_t v)
{
    return std::string{char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
}

std::string u16(std::uint16_t v)
{
    return std::string{char(v & 0xff), char((v >> 8) & 0xff)};
}

std::string chunk(const std::string& id, const std::string& body)
{
    return id + u32(static_cast<std::uint32_t>(body.size())) + body +
           (body.size() % 2 ? std::string(1, '\0') : "");
}

std::string format(std::uint16_t code, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    return chunk("fmt ", u16(code) + u16(channels) + u32(rate) + u32(rate * channels * bits / 8) +
                             u16(static_cast<std::uint16_t>(channels * bits / 8)) + u16(bits));
}

std::string riff(const std::string& chunks)
{
    return "RIFF" + u32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

const std::string FourSamples = u16(1) + u16(0xffff) + u16(0x7fff) + u16(0x8000);
} // namespace

TEST(WavReadingTest, ReadsMonoAndStereoPcmSkippingOtherChunks)
{
    WavSound sound;
    std::string reason;
    ASSERT_TRUE(parseWav(riff(chunk("LIST", "abc") + format(1, 1, 44100, 16) + chunk("data", FourSamples)),
                         sound, reason))
        << reason;
    EXPECT_EQ(sound.channels, 1);
    EXPECT_EQ(sound.sampleRate, 44100);
    EXPECT_EQ(sound.samples, (std::vector<std::int16_t>{1, -1, 32767, -32768}));

    // A trailing half frame of a stereo sound is dropped.
    ASSERT_TRUE(parseWav(riff(format(1, 2, 22050, 16) + chunk("data", FourSamples + u16(5))), sound, reason))
        << reason;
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
    const Case cases[] = {
        {"empty", "", "not a RIFF WAVE file"},
        {"another RIFF kind", "RIFF" + u32(4) + "AVI ", "not a RIFF WAVE file"},
        {"chunk past the end", riff(fmt + "data" + u32(1000) + FourSamples),
         "a chunk runs past the end of the file"},
        {"size near 4 GiB", riff(fmt + "data" + u32(0xfffffff0u)), "a chunk runs past the end of the file"},
        {"compressed", riff(format(3, 1, 44100, 32) + chunk("data", FourSamples)), "not 16-bit PCM"},
        {"8-bit", riff(format(1, 1, 44100, 8) + chunk("data", FourSamples)), "not 16-bit PCM"},
        {"six channels", riff(format(1, 6, 44100, 16) + chunk("data", FourSamples)),
         "neither mono nor stereo"},
        {"rate zero", riff(format(1, 1, 0, 16) + chunk("data", FourSamples)), "sample rate out of range"},
        {"short format", riff(chunk("fmt ", u16(1)) + chunk("data", FourSamples)), "format chunk too short"},
        {"data first", riff(chunk("data", FourSamples) + fmt), "data chunk before the format chunk"},
        {"no data", riff(fmt), "no data chunk"},
        {"no chunks", riff(""), "no format chunk"},
        {"no samples", riff(fmt + chunk("data", "")), "no samples"},
    };
    for (const Case& c : cases)
    {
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
        EXPECT_GT(sound.samples.size(), 4410u) << name << ": at least a tenth of a second";
    }
    WavSound sound;
    std::string reason;
    EXPECT_FALSE(readWavFile("data/sound/no_such_sound.wav", sound, reason));
    EXPECT_FALSE(readWavFile("data/sound", sound, reason)) << "a folder is not a sound";
}

} // namespace halvorn
