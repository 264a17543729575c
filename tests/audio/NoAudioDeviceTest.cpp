#include "halvorn/audio/CAudioSystem.h"

#include "support/CLogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace halvorn
{

namespace
{
std::string joined(const CLogCapture& log)
{
    std::string text;
    for (const std::string& line : log.m_lines)
    {
        text += line + "\n";
    }
    return text;
}

// A back-end list naming nothing OpenAL Soft has: as on a machine without sound.
const bool NoDevice = setenv("ALSOFT_DRIVERS", "none_here", 1) == 0;
} // namespace

TEST(NoAudioDeviceTest, RunsSilentAndSaysSoOnce)
{
    ASSERT_TRUE(NoDevice);
    CLogCapture log;
    CAudioSystem audio;
    EXPECT_FALSE(audio.hasDevice());
    // The files are still checked, and playing is harmless.
    EXPECT_TRUE(audio.load("shot", "data/sound/shot.wav"));
    EXPECT_FALSE(audio.load("bad", "data/sound/no_such_sound.wav"));
    audio.play("shot");
    audio.play("shot");
    EXPECT_EQ(audio.getStartedCount(), 0u);
    const std::string text = joined(log);
    const std::string line = "the game runs silent";
    const std::size_t first = text.find(line);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(line, first + 1), std::string::npos) << text;
}

} // namespace halvorn
