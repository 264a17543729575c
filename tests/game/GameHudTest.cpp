#include "halvorn/game/BlockText.h"
#include "halvorn/game/CGameHud.h"
#include "halvorn/graphics/COverlayCanvas.h"
#include "halvorn/graphics/COverlayLayout.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace halvorn
{

namespace
{
// The game camera's lens looking down -z from the origin, for a window of the size.
glm::mat4 viewProjection(float width, float height)
{
    return glm::perspective(45.0f, width / height, 0.01f, 1000.0f) *
           glm::lookAt(glm::vec3(0.0f), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
}

struct Bounds
{
    glm::vec2 low{1e9f};
    glm::vec2 high{-1e9f};
};

Bounds bounds(const COverlayCanvas& canvas)
{
    Bounds b;
    const std::vector<float>& v = canvas.getVertices();
    for (std::size_t i = 0; i < v.size(); i += COverlayCanvas::FloatsPerVertex)
    {
        b.low = glm::min(b.low, glm::vec2(v[i], v[i + 1]));
        b.high = glm::max(b.high, glm::vec2(v[i], v[i + 1]));
    }
    return b;
}
} // namespace

TEST(GameHudTest, PlacesPointsInViewOnScreenAndOthersAtTheEdgeTheirWay)
{
    struct Case
    {
        const char* name;
        glm::vec3 point;
        bool onScreen;
        // Which way from the centre: -1, 0 or 1 per axis (0: within a pixel of the middle).
        int sideX;
        int sideY;
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, -50}, true, 0, 0},
        {"ahead and up", {0, 5, -50}, true, 0, 1},
        {"far to the right", {80, 0, -10}, false, 1, 0},
        {"far to the left", {-80, 0, -10}, false, -1, 0},
        {"right above", {0, 80, -10}, false, 0, 1},
        // Behind: towards the bottom, on the side to turn to.
        {"straight behind", {0, 0, 50}, false, 0, -1},
        {"behind on the right", {30, 0, 20}, false, 1, -1},
        {"behind on the left", {-30, 0, 20}, false, -1, -1},
    };
    for (const glm::vec2& size : {glm::vec2(800, 600), glm::vec2(1280, 720), glm::vec2(600, 900)})
    {
        const float margin = 20.0f;
        for (const Case& c : cases)
        {
            const HudPlacement p =
                CGameHud::place(viewProjection(size.x, size.y), c.point, size.x, size.y, margin);
            const std::string what = std::string(c.name) + " at " + std::to_string(int(size.x)) + "x" +
                                     std::to_string(int(size.y));
            EXPECT_EQ(p.onScreen, c.onScreen) << what;
            const glm::vec2 offset = p.position - size * 0.5f;
            const auto side = [](float v) { return v > 1.0f ? 1 : (v < -1.0f ? -1 : 0); };
            EXPECT_EQ(side(offset.x), c.sideX) << what;
            EXPECT_EQ(side(offset.y), c.sideY) << what;
            if (!c.onScreen)
            {
                // On the inset border, never beyond it.
                const glm::vec2 room = size * 0.5f - glm::vec2(margin);
                const float reach = std::max(std::abs(offset.x) / room.x, std::abs(offset.y) / room.y);
                EXPECT_NEAR(reach, 1.0f, 1e-4f) << what;
            }
        }
    }
}

TEST(GameHudTest, EverythingStaysInsideTheWindowAtAnySize)
{
    HudReadings readings;
    readings.enemiesLeft = 4;
    readings.enemiesTotal = 6;
    readings.secondsToArrival = 12.0f;
    readings.metresToArrival = 60.0f;
    readings.warning = true;
    readings.time = 0.1f; // blinking on
    readings.height = 35.0f;
    readings.lowest = 20.0f;
    readings.highest = 50.0f;
    readings.aimPoint = glm::vec3(0, -1, -40);
    readings.sinceHit = 0.0f;
    readings.sinceKill = 0.0f;
    // Enemies in view, beside, above and behind, one of them the target.
    for (const glm::vec3& p : {glm::vec3(0, 0, -30), glm::vec3(90, 0, -5), glm::vec3(0, 90, -5),
                               glm::vec3(3, -2, 40), glm::vec3(-60, -60, 10)})
    {
        readings.enemies.push_back({p, p.z == 40});
    }
    struct Size
    {
        int width;
        int height;
    };
    for (const Size size :
         {Size{800, 600}, Size{1280, 720}, Size{640, 480}, Size{500, 900}, Size{1920, 1080}})
    {
        readings.viewProjection = viewProjection(float(size.width), float(size.height));
        COverlayCanvas canvas;
        canvas.begin(size.width, size.height);
        CGameHud::draw(canvas, readings);
        const std::string what = std::to_string(size.width) + "x" + std::to_string(size.height);
        ASSERT_FALSE(canvas.isEmpty()) << what;
        const Bounds b = bounds(canvas);
        EXPECT_GE(b.low.x, 0.0f) << what;
        EXPECT_GE(b.low.y, 0.0f) << what;
        EXPECT_LE(b.high.x, float(size.width)) << what;
        EXPECT_LE(b.high.y, float(size.height)) << what;
    }
}

TEST(GameHudTest, LayoutScalesUniformlyWithTheWindow)
{
    // At 1600 x 1200 everything is the 800 x 600 layout twice as large: the same shapes,
    // every coordinate doubled (to the pixel text snaps to), so nothing is stretched.
    HudReadings readings;
    readings.enemiesLeft = 2;
    readings.enemiesTotal = 6;
    readings.secondsToArrival = 75.0f;
    readings.metresToArrival = 375.0f;
    readings.height = 40.0f;
    readings.lowest = 20.0f;
    readings.highest = 50.0f;
    readings.aimPoint = glm::vec3(0, 0, -40);
    readings.enemies.push_back({glm::vec3(5, 1, -20), true});
    readings.enemies.push_back({glm::vec3(0, 0, 30), false});
    COverlayCanvas small;
    small.begin(800, 600);
    readings.viewProjection = viewProjection(800, 600);
    CGameHud::draw(small, readings);
    COverlayCanvas large;
    large.begin(1600, 1200);
    CGameHud::draw(large, readings);
    ASSERT_EQ(small.getVertexCount(), large.getVertexCount());
    const std::vector<float>& a = small.getVertices();
    const std::vector<float>& b = large.getVertices();
    for (std::size_t i = 0; i < a.size(); i += COverlayCanvas::FloatsPerVertex)
    {
        ASSERT_NEAR(b[i], 2.0f * a[i], 1.0f) << "vertex " << i / COverlayCanvas::FloatsPerVertex;
        ASSERT_NEAR(b[i + 1], 2.0f * a[i + 1], 1.0f) << "vertex " << i / COverlayCanvas::FloatsPerVertex;
    }
}

TEST(BlockTextTest, GlyphsAreSquareCellsAndLowerCaseReadsAsUpperCase)
{
    // Five cells and a gap per character, seven cells high; no gap after the last.
    EXPECT_FLOAT_EQ(blockTextWidth("AB", 14.0f), (2 * 6 - 1) * 2.0f);
    EXPECT_FLOAT_EQ(blockTextWidth("", 14.0f), 0.0f);

    const auto draw = [](const std::string& text)
    {
        COverlayCanvas canvas;
        canvas.begin(200, 50);
        addBlockText(canvas, text, glm::vec2(10, 10), 14.0f, glm::vec4(1));
        return canvas.getVertices();
    };
    EXPECT_EQ(draw("win 3"), draw("WIN 3"));
    // A character without a glyph shows as '?', not as nothing.
    EXPECT_EQ(draw("~"), draw("?"));
    EXPECT_FALSE(draw("?").empty());
    const Bounds b = [&]
    {
        COverlayCanvas canvas;
        canvas.begin(200, 50);
        addBlockText(canvas, "H", glm::vec2(10, 10), 14.0f, glm::vec4(1));
        return bounds(canvas);
    }();
    // 'H' fills its box (the drop shadow reaches half a cell beyond it, down and right).
    EXPECT_FLOAT_EQ(b.low.x, 10.0f);
    EXPECT_FLOAT_EQ(b.high.y, 24.0f);
    EXPECT_FLOAT_EQ(b.high.x, 10.0f + 5 * 2.0f + 1.0f);
    EXPECT_FLOAT_EQ(b.low.y, 10.0f - 1.0f);
}

TEST(GameHudTest, TopBandHoldsTheReadoutsAlongTheTopAndLeavesRoomForANoticeBelow)
{
    // The engine's notices go below the band: its margin, type and padding take
    // 12 + 24 + 2 x 6 design pixels at the overlay's whole-number scale. Nothing the HUD
    // draws without enemies and flashes may reach into that room.
    HudReadings readings;
    readings.enemiesLeft = 3;
    readings.enemiesTotal = 6;
    readings.secondsToArrival = 12.0f;
    readings.metresToArrival = 60.0f;
    readings.hoverLeft = 4.0f;
    readings.warning = true;
    readings.time = 0.1f; // blinking on: the warning under the panels shows
    readings.height = 50.0f;
    readings.lowest = 20.0f;
    readings.highest = 50.0f;
    readings.aimPoint = glm::vec3(0, -1, -40);
    struct Size
    {
        int width;
        int height;
    };
    for (const bool arrived : {false, true})
    {
        readings.arrived = arrived;
        for (const Size size :
             {Size{800, 600}, Size{1280, 720}, Size{640, 480}, Size{500, 900}, Size{1920, 1080}})
        {
            readings.viewProjection = viewProjection(float(size.width), float(size.height));
            COverlayCanvas canvas;
            canvas.begin(size.width, size.height);
            CGameHud::draw(canvas, readings);
            const float band = float(size.height - CGameHud::topBand(size.width, size.height));
            const float room = 48.0f * float(COverlayLayout(size.width, size.height).getScale());
            const std::string what = std::to_string(size.width) + "x" + std::to_string(size.height) +
                                     (arrived ? " arrived" : " approaching");
            float lowestInBand = float(size.height);
            const std::vector<float>& v = canvas.getVertices();
            for (std::size_t i = 0; i < v.size(); i += COverlayCanvas::FloatsPerVertex)
            {
                const float y = v[i + 1];
                EXPECT_TRUE(y >= band || y <= band - room)
                    << what << ": vertex at (" << v[i] << ", " << y << ") between the band's lower edge "
                    << band << " and the notice's " << band - room;
                if (y >= band)
                {
                    lowestInBand = std::min(lowestInBand, y);
                }
            }
            // No deeper than the readouts need: the approaching mothership's panel, with its
            // distance row, is the lowest (once it has arrived, the row is gone).
            if (!arrived)
            {
                EXPECT_LE(lowestInBand - band, 2.0f) << what;
            }
        }
    }
}

} // namespace halvorn
