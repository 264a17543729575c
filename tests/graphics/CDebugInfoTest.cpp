/*
 * Checks the two stores of the debug display: a bounded list of text lines and a table of key and
 * value rows. Lines arrive through notify, called directly or by the log once the object is
 * registered as a listener. The helpers copy both stores into vectors, so that a test compares the
 * whole content and its order at once.
 */
#include "halvorn/graphics/CDebugInfo.h"

#include "halvorn/base/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace halvorn
{

namespace
{

// The three zeros do not matter to these tests, since a line is made of the source and the text
// only.
void notifyText(CDebugInfo& info, const std::string& source, const std::string& text)
{
    info.notify(source, 0, 0, 0, text);
}

std::vector<std::string> lines(const CDebugInfo& info)
{
    return {info.getLines().begin(), info.getLines().end()};
}

std::vector<std::string> keys(const CDebugInfo& info)
{
    std::vector<std::string> result;
    for (const auto& row : info.getValues())
    {
        result.push_back(row.first);
    }
    return result;
}

} // namespace

TEST(CDebugInfoTest, StartsEmptyWithRoomForTenLines)
{
    const CDebugInfo info;
    EXPECT_EQ(info.getMaxLines(), 10);
    EXPECT_TRUE(info.getLines().empty());
    EXPECT_EQ(info.getValueCount(), 0u);
}

TEST(CDebugInfoTest, LineIsSourceInBracketsThenColonSpaceThenText)
{
    CDebugInfo info;
    notifyText(info, "scene", "loaded");
    notifyText(info, "", "");
    EXPECT_EQ(lines(info), (std::vector<std::string>{"[scene]: loaded", "[]: "}));
}

TEST(CDebugInfoTest, ElevenLinesKeepTheLastTenOldestFirst)
{
    CDebugInfo info;
    std::vector<std::string> expected;
    for (int i = 1; i <= 11; ++i)
    {
        notifyText(info, "s", std::to_string(i));
        // The first line is the one that must fall out when the eleventh arrives, so it is not
        // expected.
        if (i >= 2)
        {
            expected.push_back("[s]: " + std::to_string(i));
        }
    }
    EXPECT_EQ(lines(info), expected);
}

TEST(CDebugInfoTest, LoweringTheMaximumDropsTheOldestLinesAtOnce)
{
    CDebugInfo info;
    for (int i = 1; i <= 5; ++i)
    {
        notifyText(info, "s", std::to_string(i));
    }
    info.setMaxLines(2);
    EXPECT_EQ(lines(info), (std::vector<std::string>{"[s]: 4", "[s]: 5"}));
    notifyText(info, "s", "6");
    EXPECT_EQ(lines(info), (std::vector<std::string>{"[s]: 5", "[s]: 6"}));

    // A maximum of 0 is valid: it drops the lines already held and keeps no new one.
    info.setMaxLines(0);
    notifyText(info, "s", "7");
    EXPECT_TRUE(info.getLines().empty());
}

TEST(CDebugInfoTest, SettingAKeyTwiceKeepsOneRowWithTheSecondValue)
{
    CDebugInfo info;
    info.setValue("FPS", "30");
    info.setValue("FPS", "60");
    ASSERT_EQ(info.getValueCount(), 1u);
    EXPECT_EQ(info.getValues().at("FPS"), "60");
}

TEST(CDebugInfoTest, RowsFollowByteWiseKeyOrder)
{
    CDebugInfo info;
    for (const char* key :
         {"TimeDiff", "Camera x", "camera", "Camera y", "Camera z", "FPS", "Alpha", "Culled objects"})
    {
        info.setValue(key, "0");
    }
    // Upper case letters have smaller byte values than lower case ones, so "camera" comes after
    // "TimeDiff". A case-insensitive order would place it before "Camera x".
    EXPECT_EQ(keys(info), (std::vector<std::string>{"Alpha", "Camera x", "Camera y", "Camera z",
                                                    "Culled objects", "FPS", "TimeDiff", "camera"}));
}

TEST(CDebugInfoTest, RegisteredListenerReceivesLoggedMessagesUntilRemoved)
{
    CDebugInfo info;
    addLogListener(&info);
    logMessage("resource", "data/mesh/missing.obj: cannot open");
    // The log was given the address of a local object, so it has to be removed before the test
    // ends; the second message shows that the removal works.
    removeLogListener(&info);
    logMessage("resource", "not seen");
    EXPECT_EQ(lines(info), (std::vector<std::string>{"[resource]: data/mesh/missing.obj: cannot open"}));
}

} // namespace halvorn
