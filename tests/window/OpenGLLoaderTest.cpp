/*
 * Tests the OpenGL version check and its message for made-up version numbers, then loads OpenGL in
 * a real context. The check writes to a stream, so versionMessage hands it a temporary file and
 * returns the text.
 */
#include "halvorn/window/OpenGLLoader.h"
#include "support/GlTestContext.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace halvorn
{

namespace
{
std::string versionMessage(int major, int minor, bool& usable)
{
    std::FILE* sink = std::tmpfile();
    usable = checkOpenGLVersion(major, minor, sink);
    // A stream needs repositioning between writing and reading, and the text lies before the
    // current position.
    std::rewind(sink);
    std::string text;
    // An int holds EOF apart from all byte values; a char could not.
    for (int c = std::fgetc(sink); c != EOF; c = std::fgetc(sink))
    {
        text.push_back(static_cast<char>(c));
    }
    std::fclose(sink);
    return text;
}
} // namespace

TEST(OpenGLLoader, VersionCheck)
{
    struct Case
    {
        int major;
        int minor;
        // 5.0 is usable although its minor is below 3: the minor counts only when the major is 4.
        bool usable;
    } cases[] = {{4, 3, true},  {4, 4, true},  {4, 5, true},  {4, 6, true},  {5, 0, true},
                 {4, 2, false}, {4, 0, false}, {3, 3, false}, {2, 1, false}, {0, 0, false}};
    for (const Case& c : cases)
    {
        // Starts as the wrong answer, so a result that is never set fails the test.
        bool usable = !c.usable;
        const std::string text = versionMessage(c.major, c.minor, usable);
        EXPECT_EQ(usable, c.usable) << c.major << "." << c.minor;
        if (c.usable)
        {
            EXPECT_EQ(text, "") << c.major << "." << c.minor;
        }
        else
        {
            EXPECT_EQ(text, "Error: OpenGL version 4.3 not supported.\n"
                            "       Your version is " +
                                std::to_string(c.major) + "." + std::to_string(c.minor) +
                                ".\n"
                                "       Try updating your graphics driver.\n");
        }
    }
}

class OpenGLLoaderGlTest : public GlTest
{
};

TEST_F(OpenGLLoaderGlTest, RealContextIsUsable)
{
    EXPECT_TRUE(loadOpenGL());
}

} // namespace halvorn
