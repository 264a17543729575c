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

// OpenAL Soft's output-less back end: a real device and context that play to nowhere.
// Set before the library is first used (it reads the variable then).
const bool UseNullDevice = setenv("ALSOFT_DRIVERS", "null", 1) == 0;
} // namespace

TEST(CAudioSystemTest, PlaysLoadedSoundsOnADevice)
{
    ASSERT_TRUE(UseNullDevice);
    CAudioSystem audio;
    ASSERT_TRUE(audio.hasDevice());
    EXPECT_TRUE(audio.load("shot", "data/sound/shot.wav"));
    EXPECT_TRUE(audio.load("hit", "data/sound/hit.wav"));
    // More sounds at once than there are voices: the oldest gives way, nothing fails.
    for (int i = 0; i < 20; ++i)
    {
        audio.play(i % 2 == 0 ? "shot" : "hit");
    }
    EXPECT_EQ(audio.getStartedCount(), 20u);
    audio.play("never loaded");
    EXPECT_EQ(audio.getStartedCount(), 20u);
    // Loading again under a name replaces the sound, even while it plays.
    EXPECT_TRUE(audio.load("shot", "data/sound/destroyed.wav"));
    audio.play("shot");
    EXPECT_EQ(audio.getStartedCount(), 21u);
}

TEST(CAudioSystemTest, AFileThatDoesNotReadIsLoggedAndPlaysNothing)
{
    CLogCapture log;
    CAudioSystem audio;
    EXPECT_FALSE(audio.load("shot", "data/sound/no_such_sound.wav"));
    EXPECT_NE(joined(log).find("data/sound/no_such_sound.wav"), std::string::npos) << joined(log);
    audio.play("shot");
    EXPECT_EQ(audio.getStartedCount(), 0u);
}

} // namespace halvorn
