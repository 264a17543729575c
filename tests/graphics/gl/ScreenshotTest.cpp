/*
 * Draws a known two-colour picture, saves it with saveScreenshot and checks the returned path, the
 * log line and the decoded PNG. The returned paths are relative, so the fixture moves the whole
 * process into a scratch directory for each test and moves it back afterwards. The tests rely on
 * that directory starting without a "screenshots" folder: one counts the files in it, another
 * expects it not to exist.
 */
#include "halvorn/graphics/gl/Screenshot.h"

#include "support/CLogCapture.h"
#include "support/GlTestContext.h"

#include <epoxy/gl.h>
#include <lodepng.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace halvorn
{

// Screenshots of the hidden test window's back buffer, written into a scratch working
// directory so that nothing lands in the repository.
namespace
{
constexpr int Size = 64;

class ScreenshotTest : public GlTest
{
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        m_previous = std::filesystem::current_path();
        m_scratch =
            std::filesystem::temp_directory_path() / ("halvorn_screenshot_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_scratch);
        std::filesystem::current_path(m_scratch);
    }

    void TearDown() override
    {
        // Empty when SetUp returned early: the working directory was never changed, so there is
        // nothing to restore or delete.
        if (!m_previous.empty())
        {
            // Leave the scratch directory before deleting it, or the process would be left in a
            // directory that no longer exists.
            std::filesystem::current_path(m_previous);
            std::filesystem::remove_all(m_scratch);
        }
        GlTest::TearDown();
    }

    // Top half red, bottom half blue, in the back buffer.
    static void drawTwoBands()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glEnable(GL_SCISSOR_TEST);
        // Scissor coordinates start at the bottom left, so y = 32 to 63 is the top half.
        glScissor(0, Size / 2, Size, Size / 2);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glScissor(0, 0, Size, Size / 2);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }

    std::filesystem::path m_previous;
    std::filesystem::path m_scratch;
};
} // namespace

TEST_F(ScreenshotTest, SavesTheBackBufferTopRowFirst)
{
    drawTwoBands();
    CLogCapture log;
    const std::string path = saveScreenshot(Size, Size);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.rfind("screenshots/", 0), 0u) << path;
    // Only the length is compared, since the digits depend on the clock: 12 + 14 + 4 = 30
    // characters, which also rules out a suffix.
    EXPECT_EQ(path.size(), std::string("screenshots/20150612093005.png").size()) << path;
    ASSERT_EQ(log.m_lines.size(), 1u);
    EXPECT_NE(log.m_lines[0].find(path), std::string::npos) << log.m_lines[0];

    std::vector<unsigned char> rgba;
    unsigned width = 0;
    unsigned height = 0;
    ASSERT_EQ(lodepng::decode(rgba, width, height, path), 0u);
    ASSERT_EQ(width, static_cast<unsigned>(Size));
    ASSERT_EQ(height, static_cast<unsigned>(Size));
    const std::size_t topLeft = 0;
    // First pixel of the last row: 63 * 64 * 4 = 16128. GL reads rows bottom first and PNG stores
    // them top first, so a missing flip would swap red and blue here.
    const std::size_t bottomLeft = static_cast<std::size_t>(Size - 1) * Size * 4;
    EXPECT_EQ(rgba[topLeft], 255);
    EXPECT_EQ(rgba[topLeft + 2], 0);
    EXPECT_EQ(rgba[bottomLeft], 0);
    EXPECT_EQ(rgba[bottomLeft + 2], 255);
}

TEST_F(ScreenshotTest, ShotsWithinOneSecondGetNumberedNames)
{
    drawTwoBands();
    // Three shots in a row: unless the clock ticks over in between, the second and
    // third take suffixes; in any case no file is overwritten.
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i)
    {
        paths.push_back(saveScreenshot(Size, Size));
        ASSERT_FALSE(paths.back().empty());
    }
    EXPECT_NE(paths[0], paths[1]);
    EXPECT_NE(paths[1], paths[2]);
    EXPECT_NE(paths[0], paths[2]);
    // 26 characters are the folder (12) and the digits (14). If the first and third shots share
    // them, the second, taken between them, does too.
    if (paths[0].substr(0, 26) == paths[2].substr(0, 26))
    {
        EXPECT_EQ(paths[1], paths[0].substr(0, 26) + "_2.png");
        EXPECT_EQ(paths[2], paths[0].substr(0, 26) + "_3.png");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("screenshots"), {}), 3);
}

TEST_F(ScreenshotTest, RefusedSizesSaveNothingAndSayWhy)
{
    for (const auto& size : {std::pair{0, 64}, std::pair{64, -1}, std::pair{100000, 100000}})
    {
        // A fresh capture for each size, so that exactly one line is expected per refusal.
        CLogCapture log;
        EXPECT_EQ(saveScreenshot(size.first, size.second), "");
        ASSERT_EQ(log.m_lines.size(), 1u);
        EXPECT_NE(log.m_lines[0].find("not saved"), std::string::npos) << log.m_lines[0];
    }
    EXPECT_FALSE(std::filesystem::exists("screenshots"));
}

} // namespace halvorn
