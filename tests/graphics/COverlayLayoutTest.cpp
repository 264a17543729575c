#include "halvorn/graphics/COverlayLayout.h"
#include "halvorn/graphics/CDebugInfo.h"
#include "halvorn/graphics/CTextRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace halvorn
{

// The overlay's layout in windows of other sizes, read back in window pixels.
namespace
{
using Anchor = COverlayLayout::EAnchor;

// Edges in window pixels with the origin at the bottom left, so top is greater than bottom.
struct Box
{
    float left, bottom, right, top;
};

// The bounding box, in window pixels, of position pairs [first, first + count).
Box pixelBox(const std::vector<float>& positions, std::size_t first, std::size_t count, int width, int height)
{
    // The box starts inside out, so the first point sets its four edges; a count of zero would
    // leave it that way.
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (std::size_t i = first; i < first + count; ++i)
    {
        // The 800 design units span the whole width: in a 1200 pixel window, x = 600 becomes 900.
        const float x = positions[2 * i] * static_cast<float>(width) / 800.0f;
        const float y = positions[2 * i + 1] * static_cast<float>(height) / 600.0f;
        box = {std::min(box.left, x), std::min(box.bottom, y), std::max(box.right, x), std::max(box.top, y)};
    }
    return box;
}

// The small tolerance absorbs float rounding from the trip to design units and back.
void expectBox(const Box& actual, const Box& expected, const std::string& what)
{
    EXPECT_NEAR(actual.left, expected.left, 1e-3f) << what;
    EXPECT_NEAR(actual.bottom, expected.bottom, 1e-3f) << what;
    EXPECT_NEAR(actual.right, expected.right, 1e-3f) << what;
    EXPECT_NEAR(actual.top, expected.top, 1e-3f) << what;
}

// The smallest content that yields both parts of the display: one log line, laid out as "[engine]:
// x", and one key with its value.
CDebugInfo oneLineAndOneValue()
{
    CDebugInfo info;
    info.notify("engine", 0, 0, 0, "x");
    info.setValue("FPS", "30");
    return info;
}
} // namespace

TEST(COverlayLayoutTest, ScaleIsTheLargestWholeNumberThatFitsAndAtLeastOne)
{
    // The smaller of width / 800 and height / 600, rounded down, decides: 2560 x 1440 gives 3 and
    // 2, hence 2, and 1599 x 1200 stays at 1 for want of one pixel. Zero and negative sizes must
    // still give 1.
    const struct
    {
        int width;
        int height;
        int scale;
    } cases[] = {{800, 600, 1},   {1200, 500, 1},  {400, 700, 1},   {100, 50, 1}, {1599, 1200, 1},
                 {1600, 1200, 2}, {2560, 1440, 2}, {3840, 2160, 3}, {0, 0, 1},    {-5, 600, 1}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(COverlayLayout(c.width, c.height).getScale(), c.scale) << c.width << "x" << c.height;
    }
}

TEST(COverlayLayoutTest, AtTheDesignSizeEveryPointStaysWhereItIs)
{
    const COverlayLayout layout(800, 600);
    for (const Anchor anchor : {Anchor::Start, Anchor::Centre, Anchor::End, Anchor::Span})
    {
        for (const float value : {0.0f, 7.0f, 300.0f, 588.0f, 600.0f, 800.0f})
        {
            // One unit is one pixel here, so the comparison is exact and no anchor may shift a
            // point.
            EXPECT_EQ(layout.mapX(value, anchor), value);
            EXPECT_EQ(layout.mapY(value, anchor), value);
        }
    }
}

// The debug display keeps its design size in pixels at its corners; only the log band
// follows the window's width.
TEST(COverlayLayoutTest, DebugDisplayKeepsItsPixelSizeAtItsAnchors)
{
    // The value box is 300 x 12 pixels per unit of scale, held in the top right corner: at 1200 x
    // 500 it runs from 900 to 1200 and from 488 to 500. At 1600 x 1200 the scale is 2, which makes
    // it 600 x 24.
    const struct
    {
        int width;
        int height;
        Box band;
        Box valueBox;
        Box firstLogGlyph;
        Box firstKeyGlyph;
    } cases[] = {
        {1200, 500, {0, 0, 1200, 120}, {900, 488, 1200, 500}, {0, 108, 7, 120}, {900, 488, 907, 500}},
        {400, 700, {0, 0, 400, 120}, {100, 688, 400, 700}, {0, 108, 7, 120}, {100, 688, 107, 700}},
        {1600,
         1200,
         {0, 0, 1600, 240},
         {1000, 1176, 1600, 1200},
         {0, 216, 14, 240},
         {1000, 1176, 1014, 1200}},
    };
    for (const auto& c : cases)
    {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        const COverlayLayout layout(c.width, c.height);
        std::vector<float> panels;
        CTextRenderer::appendPanels(oneLineAndOneValue(), panels, layout);
        // Two rectangles of six vertices with two coordinates each; the log band comes first.
        ASSERT_EQ(panels.size(), 24u) << size;
        expectBox(pixelBox(panels, 0, 6, c.width, c.height), c.band, size + " log band");
        expectBox(pixelBox(panels, 6, 6, c.width, c.height), c.valueBox, size + " value box");

        std::vector<float> positions;
        std::vector<float> texCoords;
        CTextRenderer::appendInfoTexts(oneLineAndOneValue(), positions, texCoords, layout);
        expectBox(pixelBox(positions, 0, 6, c.width, c.height), c.firstLogGlyph, size + " first log glyph");
        // Log glyphs precede the keys at six vertices a character, spaces included: 11 characters
        // put the first key glyph at vertex 66.
        const std::size_t firstKey = 6 * std::string("[engine]: x").size();
        expectBox(pixelBox(positions, firstKey, 6, c.width, c.height), c.firstKeyGlyph,
                  size + " first key glyph");
    }
}

TEST(COverlayLayoutTest, HelpCardIsCentredAndNoticeSitsInTheTopLeftCorner)
{
    // The longest line has 13 characters and sets the card's width; the empty one still takes a
    // row.
    const std::vector<std::string> lines{"Keys", "", "Escape   quit"};
    const struct
    {
        int width;
        int height;
        Box card;
        Box firstCardGlyph;
        Box notice;
        Box firstNoticeGlyph;
    } cases[] = {
        // The card: 13 glyphs of 7 and 3 rows of 14 with 12 around them, 115 x 66; the
        // notice: 3 glyphs of 14 x 24 with 6 around them, 12 from the corner.
        {800, 600, {342, 267, 457, 333}, {354, 307, 361, 319}, {12, 552, 66, 588}, {18, 558, 32, 582}},
        {1200, 500, {542, 217, 657, 283}, {554, 257, 561, 269}, {12, 452, 66, 488}, {18, 458, 32, 482}},
        {1600, 1200, {684, 534, 914, 666}, {708, 614, 722, 638}, {24, 1104, 132, 1176}, {36, 1116, 64, 1164}},
    };
    for (const auto& c : cases)
    {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        const COverlayLayout layout(c.width, c.height);
        std::vector<float> panel;
        std::vector<float> positions;
        std::vector<float> texCoords;
        CTextRenderer::appendCard(lines, layout, panel, positions, texCoords);
        // One panel rectangle: six vertices of two floats.
        ASSERT_EQ(panel.size(), 12u) << size;
        expectBox(pixelBox(panel, 0, 6, c.width, c.height), c.card, size + " card");
        expectBox(pixelBox(positions, 0, 6, c.width, c.height), c.firstCardGlyph, size + " 'K'");

        // The functions append, so leftovers from the card would spoil the size check and the
        // boxes read from index 0.
        panel.clear();
        positions.clear();
        texCoords.clear();
        CTextRenderer::appendNotice("fog", layout, panel, positions, texCoords);
        ASSERT_EQ(panel.size(), 12u) << size;
        expectBox(pixelBox(panel, 0, 6, c.width, c.height), c.notice, size + " notice");
        expectBox(pixelBox(positions, 0, 6, c.width, c.height), c.firstNoticeGlyph, size + " 'f'");
    }
}

TEST(COverlayLayoutTest, NoticeKeepsItsMarginBelowTheTopBand)
{
    const struct
    {
        int width;
        int height;
        // Window pixels along the top that the screen's own readouts take.
        int topBand;
        Box notice;
    } cases[] = {
        {800, 600, 0, {12, 552, 66, 588}},
        // 12 under a band of 83.
        {800, 600, 83, {12, 469, 66, 505}},
        {1200, 500, 50, {12, 402, 66, 438}},
        // Twice the size: the band takes whole design pixels, 42 of 2 for 83, so the
        // notice starts 24 + 84 from the top.
        {1600, 1200, 83, {24, 1020, 132, 1092}},
    };
    for (const auto& c : cases)
    {
        const std::string what =
            std::to_string(c.width) + "x" + std::to_string(c.height) + " band " + std::to_string(c.topBand);
        std::vector<float> panel;
        std::vector<float> positions;
        std::vector<float> texCoords;
        CTextRenderer::appendNotice("fog", COverlayLayout(c.width, c.height), panel, positions, texCoords,
                                    c.topBand);
        ASSERT_EQ(panel.size(), 12u) << what;
        expectBox(pixelBox(panel, 0, 6, c.width, c.height), c.notice, what + " notice");
        // The text moves with its panel: its first glyph 6 in from the corner.
        const float padding = 6.0f * static_cast<float>(COverlayLayout(c.width, c.height).getScale());
        const Box glyph = pixelBox(positions, 0, 6, c.width, c.height);
        EXPECT_NEAR(glyph.left, c.notice.left + padding, 1e-3f) << what;
        EXPECT_NEAR(glyph.top, c.notice.top - padding, 1e-3f) << what;
    }
}

TEST(COverlayLayoutTest, HelpCardBesideTheDebugDisplaySitsBetweenItsPanelsWhenItFits)
{
    const auto displayOf = [](int values)
    {
        // A full log band (120 design units) and values of 12 each.
        CDebugInfo info;
        for (int i = 0; i < info.getMaxLines(); ++i)
        {
            info.notify("engine", 0, 0, 0, "line " + std::to_string(i));
        }
        const char* keys[] = {"Camera x", "Camera y", "Camera z", "Culled objects", "FPS", "Quality", "TimeDiff"};
        for (int i = 0; i < values; ++i)
        {
            info.setValue(keys[i], "0");
        }
        return info;
    };
    const auto cardOf = [](int rows)
    {
        std::vector<std::string> lines(static_cast<std::size_t>(rows), "W S      fly forward, back");
        return lines;
    };
    const struct
    {
        int width;
        int height;
        int values;
        int rows;
        // Whether the card fits between the panels (408 between them with six values, 396
        // with seven; 14 a row), and the padding it is drawn with: 12, or 9 where only
        // that fits.
        bool between;
        int padding;
    } cases[] = {
        {800, 600, 6, 27, true, 12},
        {800, 600, 6, 21, true, 12},
        {1600, 1200, 6, 27, true, 12},
        {1024, 768, 6, 27, true, 12},
        // 27 rows with 12 around are 402 high: with 9 around they are 396.
        {800, 600, 7, 27, true, 9},
        {1600, 1200, 7, 27, true, 9},
        {800, 600, 7, 26, true, 12},
        // 30 rows are 438 high even with 9 around: the card keeps the middle and its padding
        // and covers the band's top lines.
        {800, 600, 6, 30, false, 12},
        {800, 600, 7, 28, false, 12},
    };
    for (const auto& c : cases)
    {
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + ", " +
                                 std::to_string(c.values) + " values, " + std::to_string(c.rows) + " rows";
        const CDebugInfo info = displayOf(c.values);
        const COverlayLayout layout(c.width, c.height);
        const float scale = static_cast<float>(layout.getScale());
        std::vector<float> panels;
        CTextRenderer::appendPanels(info, panels, layout);
        const Box band = pixelBox(panels, 0, 6, c.width, c.height);
        const Box values = pixelBox(panels, 6, 6, c.width, c.height);

        std::vector<float> alone;
        std::vector<float> beside;
        std::vector<float> positions;
        std::vector<float> texCoords;
        CTextRenderer::appendCard(cardOf(c.rows), layout, alone, positions, texCoords);
        const std::size_t firstGlyph = positions.size() / 2;
        CTextRenderer::appendCard(cardOf(c.rows), layout, beside, positions, texCoords, &info);
        const Box card = pixelBox(beside, 0, 6, c.width, c.height);
        const Box middle = pixelBox(alone, 0, 6, c.width, c.height);
        // Still centred across; narrower and lower by the padding it saves on each side.
        const float saved = static_cast<float>(12 - c.padding) * scale;
        EXPECT_NEAR(card.left, middle.left + saved, 1e-3f) << what;
        EXPECT_NEAR(card.right, middle.right - saved, 1e-3f) << what;
        EXPECT_NEAR(card.top - card.bottom, middle.top - middle.bottom - 2.0f * saved, 1e-3f) << what;
        if (c.between)
        {
            EXPECT_GE(card.bottom, band.top) << what << ": the card covers the log band";
            EXPECT_LE(card.top, values.bottom) << what << ": the card covers the value box";
            // Centred in that room, to the design unit.
            EXPECT_NEAR(card.bottom - band.top, values.bottom - card.top, 2.0f * scale) << what;
        }
        else
        {
            expectBox(card, middle, what + " card");
        }
        // The lines move with the card: the first glyph's top the padding + 2 below the card's,
        // and the padding in from its left.
        const Box firstLine = pixelBox(positions, firstGlyph, 6, c.width, c.height);
        EXPECT_NEAR(card.top - firstLine.top, static_cast<float>(c.padding + 2) * scale, 1e-3f) << what;
        EXPECT_NEAR(firstLine.left - card.left, static_cast<float>(c.padding) * scale, 1e-3f) << what;
    }
}

} // namespace halvorn
