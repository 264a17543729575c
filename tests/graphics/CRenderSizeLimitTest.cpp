/*
 * Runs one CRenderSizeLimit of 8192 pixels through a series of window sizes, checking the size it
 * reports for drawing and the log line it writes. The frames share that object, so their order
 * matters: a warning comes when a side passes the limit, is held back while the window stays too
 * large, and can come again after a frame of 8192 x 8192. The sides are held separately: 17000 x
 * 100 becomes 8192 x 100.
 */
#include "halvorn/graphics/CRenderSizeLimit.h"

#include "support/CLogCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace halvorn
{

namespace
{
class CSizedWindow : public IWindow
{
public:
    int getWidth() override { return width; }
    int getHeight() override { return height; }
    void makeContextCurrent() override { ++madeCurrent; }

    int width = 0;
    int height = 0;
    int madeCurrent = 0;
};

struct Frame
{
    int width;
    int height;
    int drawnWidth;
    int drawnHeight;
    bool warns;
};
} // namespace

TEST(CRenderSizeLimit, HoldsEachSideAtTheLimitAndSaysSoOnceEachTimeItIsPassed)
{
    const Frame frames[] = {
        {800, 600, 800, 600, false},
        {17000, 100, 8192, 100, true},
        // Still beyond: drawn at the limit, not said again.
        {16000, 9000, 8192, 8192, false},
        {8192, 8192, 8192, 8192, false},
        {100, 17000, 100, 8192, true},
        {0, 0, 0, 0, false},
    };
    CRenderSizeLimit limit(8192);
    CSizedWindow window;
    for (const Frame& f : frames)
    {
        const std::string name = std::to_string(f.width) + " x " + std::to_string(f.height);
        window.width = f.width;
        window.height = f.height;
        CLogCapture log;
        limit.setWindow(&window);
        EXPECT_EQ(limit.getWidth(), f.drawnWidth) << name;
        EXPECT_EQ(limit.getHeight(), f.drawnHeight) << name;
        // A wrong count ends the test here, so the block below cannot read m_lines[0] of an empty
        // list.
        ASSERT_EQ(log.m_lines.size(), f.warns ? 1u : 0u) << name;
        if (f.warns)
        {
            EXPECT_EQ(log.m_lines[0],
                      "[graphics] window " + name +
                          " is larger than render targets may be (8192 pixels a side); drawing at " +
                          std::to_string(f.drawnWidth) + " x " + std::to_string(f.drawnHeight));
        }
    }
    limit.makeContextCurrent();
    EXPECT_EQ(window.madeCurrent, 1);
}

} // namespace halvorn
