/*
 * Checks the text overlay in two stages. The first group calls the static append functions of
 * CTextRenderer and compares the vertex lists they fill, in overlay units with y upwards, without
 * a GL context. The second draws through a real context and reads pixels back, comparing panel
 * colours and counting bright glyph pixels; its fixture skips when no display is set. The pixel
 * positions probed there follow from the layout numbers of the first group: glyphs 7 wide and 12
 * high, value rows from y = 600 down, a log band from 0 to 120.
 */
#include "halvorn/graphics/CTextRenderer.h"
#include "halvorn/graphics/COverlayLayout.h"

#include "halvorn/base/Log.h"
#include "halvorn/graphics/CDebugInfo.h"
#include "halvorn/graphics/gl/CGlState.h"
#include "halvorn/resource/CResourceManager.h"
#include "support/CHostileGlState.h"
#include "support/GlTestContext.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <lodepng.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace halvorn
{

namespace fs = std::filesystem;

namespace
{

// ---- layout, no GL needed ---------------------------------------------------------

struct Glyph
{
    // Pairs of x and y, one pair a vertex. A glyph has six vertices, so it takes 12 floats here
    // and 12 in texCoords.
    std::vector<float> positions;
    std::vector<float> texCoords;
};

// Starts from empty lists, so glyph n of the text begins at float 12 * n in both of them.
Glyph layOut(const std::string& text, int x, int y, int size)
{
    Glyph glyph;
    CTextRenderer::appendText(text, x, y, size, glyph.positions, glyph.texCoords);
    return glyph;
}

// Right edge of the last glyph: the x of its third vertex (right, top).
float rightEdge(const Glyph& glyph)
{
    // The last glyph starts 12 floats before the end and its third vertex 4 floats later: index
    // 136 of 144. The list must hold at least one glyph, or the unsigned index wraps round.
    return glyph.positions[glyph.positions.size() - 12 + 4];
}

// The product is cut, not rounded: 16 gives 9.6 and so 9, 24 gives 14.4 and so 14. At size 1 the
// advance is 0, so both glyphs have no width and start at x = 100.
TEST(CTextRendererLayoutTest, AdvanceIsSixTenthsOfTheSizeTruncated)
{
    struct Case
    {
        int size;
        float advance;
    };
    for (const Case& c : {Case{12, 7}, Case{10, 6}, Case{16, 9}, Case{24, 14}, Case{1, 0}})
    {
        // Two glyphs are needed: the first shows the width of a box, and float 12, the first x of
        // the second, shows where the next one starts.
        const Glyph glyph = layOut("ab", 100, 0, c.size);
        ASSERT_EQ(glyph.positions.size(), 24u) << "size " << c.size;
        EXPECT_EQ(glyph.positions[4] - glyph.positions[0], c.advance) << "size " << c.size;
        EXPECT_EQ(glyph.positions[12], 100 + c.advance)
            << "second glyph starts one advance on, size " << c.size;
        // Vertices 0 and 1 are the top and bottom of the left edge. The height is the full size;
        // the six tenths apply to the width alone.
        EXPECT_EQ(glyph.positions[1] - glyph.positions[3], c.size) << "box height, size " << c.size;
    }
}

// The order is left top, left bottom, right top, then right bottom, right top, left bottom: two
// triangles, both counter-clockwise with y upwards. The y passed in is the bottom of the box, so
// 20 at size 12 puts the top at 32, and x runs from 10 to 10 + 7.
TEST(CTextRendererLayoutTest, OneGlyphIsSixVerticesInTheFixedOrder)
{
    const Glyph glyph = layOut("A", 10, 20, 12);
    // 'A' = 65: column 1, row 4 of the 16 x 16 grid; vT is the top edge of the cell.
    const float uL = 1 / 16.0f, uR = 2 / 16.0f, vT = 4 / 16.0f, vB = 5 / 16.0f;
    EXPECT_EQ(glyph.positions, (std::vector<float>{10, 32, 10, 20, 17, 32, 17, 20, 17, 32, 10, 20}));
    EXPECT_EQ(glyph.texCoords, (std::vector<float>{uL, vT, uL, vB, uR, vT, uR, vB, uR, vT, uL, vB}));
}

// The cell is the byte value divided by 16: '7' is 55 = 3 * 16 + 7, so row 3, column 7. Bytes from
// 128 up show '?', which is 63 = 3 * 16 + 15. Both ends of that range are tried because char may
// be signed, and a negative value used as an index would fall outside the grid.
TEST(CTextRendererLayoutTest, EachByteSelectsItsGridCell)
{
    struct Case
    {
        const char* name;
        char byte;
        int column;
        int row;
    };
    const Case cases[] = {
        {"space", ' ', 0, 2},
        {"digit", '7', 7, 3},
        {"tilde", '~', 14, 7},
        {"newline drawn as its own cell", '\n', 10, 0},
        {"byte 128 drawn as ?", static_cast<char>(0x80), 15, 3},
        {"byte 255 drawn as ?", static_cast<char>(0xFF), 15, 3},
    };
    for (const Case& c : cases)
    {
        const Glyph glyph = layOut(std::string(1, c.byte), 0, 0, 12);
        ASSERT_EQ(glyph.texCoords.size(), 12u) << c.name;
        // Floats 0 and 1 belong to the left top vertex, float 6 is the u of the right bottom one
        // and float 3 the v of the left bottom one, so together these checks cover the four edges
        // of the cell.
        EXPECT_FLOAT_EQ(glyph.texCoords[0], c.column / 16.0f) << c.name;
        EXPECT_FLOAT_EQ(glyph.texCoords[1], c.row / 16.0f) << c.name;
        EXPECT_FLOAT_EQ(glyph.texCoords[6], (c.column + 1) / 16.0f) << c.name;
        EXPECT_FLOAT_EQ(glyph.texCoords[3], (c.row + 1) / 16.0f) << c.name;
    }
}

TEST(CTextRendererLayoutTest, TwelveCharacterValueEndsAt734)
{
    // Twelve glyphs advance 7 each, so text that starts at x = 650, the column of the values, ends
    // at 650 + 84 = 734.
    const Glyph glyph = layOut("12.345678901", 650, 588, 12);
    ASSERT_EQ(glyph.positions.size(), 12u * 12u);
    EXPECT_EQ(rightEdge(glyph), 734);
}

TEST(CTextRendererLayoutTest, EmptyTextAppendsNothing)
{
    // Filled beforehand, so the test also shows that what the lists already hold is left alone.
    std::vector<float> positions{1, 2};
    std::vector<float> texCoords{3, 4};
    CTextRenderer::appendText("", 5, 5, 12, positions, texCoords);
    EXPECT_EQ(positions, (std::vector<float>{1, 2}));
    EXPECT_EQ(texCoords, (std::vector<float>{3, 4}));
}

// The y range covered by a list of position pairs starting at pair `first`.
std::array<float, 2> yRange(const std::vector<float>& positions, std::size_t first, std::size_t count)
{
    // The start values lie far outside the overlay, so the first vertex replaces both. A count of
    // 0 returns them as they are, with the low end above the high end.
    std::array<float, 2> range{1e9f, -1e9f};
    for (std::size_t i = first; i < first + count; ++i)
    {
        range[0] = std::min(range[0], positions[2 * i + 1]);
        range[1] = std::max(range[1], positions[2 * i + 1]);
    }
    return range;
}

// TimeDiff is set first here, yet the row test expects it last, so rows in order of insertion
// would fail. No line is notified, so the texts made from this hold value rows alone.
CDebugInfo sixValues()
{
    CDebugInfo info;
    for (const char* key : {"TimeDiff", "Camera x", "Camera y", "Camera z", "FPS", "Culled objects"})
    {
        info.setValue(key, "0");
    }
    return info;
}

// Each panel takes 12 floats, the log band first. The band is ten rows of 12, so 120 high; six
// values need 6 * 12 = 72 units, which puts the value box between 528 and 600.
TEST(CTextRendererLayoutTest, PanelsAreTheLogBandAndOneValueRowPerValue)
{
    std::vector<float> panels;
    CTextRenderer::appendPanels(sixValues(), panels);
    ASSERT_EQ(panels.size(), 24u);
    EXPECT_EQ(std::vector<float>(panels.begin(), panels.begin() + 12),
              (std::vector<float>{0, 0, 800, 120, 0, 120, 0, 0, 800, 0, 800, 120}))
        << "ten lines high although no line is present";
    EXPECT_EQ(std::vector<float>(panels.begin() + 12, panels.end()),
              (std::vector<float>{500, 600, 500, 528, 800, 600, 800, 600, 500, 528, 800, 528}));

    panels.clear();
    CTextRenderer::appendPanels(CDebugInfo(), panels);
    // Vertices 6 to 11 are the second panel. Without values it is still in the list, as a flat box
    // along y = 600.
    EXPECT_EQ(yRange(panels, 6, 6), (std::array<float, 2>{600, 600})) << "no values: zero height";
}

TEST(CTextRendererLayoutTest, ValueBoxAndItsRowsStayBelowTheScreensTopBand)
{
    // The game's readouts along the top (the mothership's time and distance) used to be
    // hidden under the value box. A band of 100 window pixels at scale 2 is 50 units.
    const COverlayLayout doubled(1600, 1200);
    std::vector<float> panels;
    CTextRenderer::appendPanels(sixValues(), panels, doubled, 100);
    // The box moves down by the 50 units and keeps its height: 600 - 50 - 72 = 478 up to 550. The
    // texts below get the same layout and band; with other arguments the rows would leave their
    // box.
    EXPECT_EQ(yRange(panels, 6, 6), (std::array<float, 2>{600 - 50 - 72, 600 - 50}));
    Glyph texts;
    CTextRenderer::appendInfoTexts(sixValues(), texts.positions, texts.texCoords, doubled, 100);
    const std::array<float, 2> rows = yRange(texts.positions, 0, texts.positions.size() / 2);
    EXPECT_EQ(rows[1], 600 - 50) << "the first row starts below the band";
    // Without a band, as before.
    panels.clear();
    CTextRenderer::appendPanels(sixValues(), panels, doubled);
    EXPECT_EQ(yRange(panels, 6, 6), (std::array<float, 2>{600 - 72, 600}));
}

TEST(CTextRendererLayoutTest, ValueRowsRunDownFromTheTopInKeyOrder)
{
    Glyph texts;
    CTextRenderer::appendInfoTexts(sixValues(), texts.positions, texts.texCoords);
    // Each row: an 8-byte key at most, then the value "0"; rows are 12 units apart.
    const std::vector<std::string> order{"Camera x",       "Camera y", "Camera z",
                                         "Culled objects", "FPS",      "TimeDiff"};
    // Counts vertices through the list in the order they were appended: the glyphs of a key, then
    // the one glyph of its value. "Camera x" has 8 glyphs, so its value starts at vertex 48 and
    // the next row at 54.
    std::size_t pair = 0;
    for (std::size_t row = 0; row < order.size(); ++row)
    {
        // Row 0 lies between 588 and 600, row 5 between 528 and 540, so the last row ends where
        // the box for six values does.
        const float bottom = 600.0f - 12.0f * (row + 1);
        EXPECT_EQ(texts.positions[2 * pair], 500) << order[row];
        EXPECT_EQ(yRange(texts.positions, pair, 6), (std::array<float, 2>{bottom, bottom + 12}))
            << order[row];
        pair += 6 * order[row].size();
        EXPECT_EQ(texts.positions[2 * pair], 650) << "value of " << order[row];
        pair += 6;
    }
    // The walk must end exactly at the end of the list; a surplus glyph anywhere would show here.
    EXPECT_EQ(pair * 2, texts.positions.size());
    EXPECT_EQ(texts.positions.size(), texts.texCoords.size());
}

TEST(CTextRendererLayoutTest, LogLinesRunDownFromTheTopOfTheBandOldestFirst)
{
    CDebugInfo info;
    info.notify("a", 0, 0, 0, "x");
    info.notify("b", 0, 0, 0, "y");
    Glyph texts;
    CTextRenderer::appendInfoTexts(info, texts.positions, texts.texCoords);
    // A line is shown as its source in brackets, a colon, a space and the text; the three zeros
    // passed to notify do not appear. Six characters make 36 vertices, so two lines take 2 * 2 *
    // 36 = 144 floats.
    const std::size_t perLine = 6 * std::string("[a]: x").size();
    ASSERT_EQ(texts.positions.size(), 2 * 2 * perLine);
    EXPECT_EQ(texts.positions[0], 0);
    EXPECT_EQ(yRange(texts.positions, 0, perLine), (std::array<float, 2>{108, 120}));
    EXPECT_EQ(yRange(texts.positions, perLine, perLine), (std::array<float, 2>{96, 108}));
    // '[' is 91 = 5 * 16 + 11 and 'a' is 97 = 6 * 16 + 1. The second glyph's first u is at float
    // 12.
    EXPECT_FLOAT_EQ(texts.texCoords[0], 11 / 16.0f) << "'[' is column 11";
    EXPECT_FLOAT_EQ(texts.texCoords[2 * 6], 1 / 16.0f) << "'a' is column 1";
}

// ---- drawing, against the real driver ------------------------------------------------

constexpr int Width = 800;
constexpr int Height = 600;

// Collects the log lines a test produces.
class LogCapture
{
public:
    // Hears what is logged from here to the end of the scope. It must be declared before the
    // renderer, because the messages about missing files come while the renderer is constructed.
    LogCapture() { addLogListener(&m_info); }
    // Without this the log would keep the address of a destroyed object.
    ~LogCapture() { removeLogListener(&m_info); }
    // A copy would hold an m_info that was never registered, and its destructor would still try to
    // remove it.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> linesFrom(const std::string& source) const
    {
        std::vector<std::string> result;
        for (const std::string& line : m_info.getLines())
        {
            // Searching backwards from position 0 can match at the start alone, so a line that
            // mentions the tag further on is left out.
            if (line.rfind("[" + source + "]: ", 0) == 0)
            {
                result.push_back(line);
            }
        }
        return result;
    }

private:
    CDebugInfo m_info;
};

// A window as big as the overlay space, so one pixel is one overlay unit.
class CTextRendererDrawTest : public ::testing::Test
{
protected:
    // A skip or a failed assertion here keeps the test body from running, so the bodies use
    // m_state without a check. TearDown runs all the same and may find null pointers, which reset
    // accepts.
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
        {
            GTEST_SKIP() << "no X display: run the tests under Xvfb";
        }
        m_context = std::make_unique<GlTestContext>(Width, Height);
        ASSERT_TRUE(m_context->valid());
        m_state = std::make_unique<CGlState>();
    }

    void TearDown() override
    {
        // The reverse of SetUp: the state object goes while the context it was made under still
        // exists.
        m_state.reset();
        m_context.reset();
    }

    static void clearTo(float r, float g, float b)
    {
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Saves the frame when HALVORN_TEST_IMAGE_DIR names a folder, for a person to look at.
    static void saveFrame(const std::string& name)
    {
        const char* folder = std::getenv("HALVORN_TEST_IMAGE_DIR");
        if (folder == nullptr)
        {
            return;
        }
        std::vector<std::uint8_t> pixels = readPixelsRgba(0, 0, Width, Height);
        std::vector<std::uint8_t> flipped(pixels.size());
        const std::size_t row = Width * 4;
        for (int y = 0; y < Height; ++y)
        {
            // The pixels are read bottom row first, while a PNG starts at the top, so row 0 goes
            // to row 599. A row is 800 * 4 = 3200 bytes.
            std::copy_n(pixels.begin() + y * row, row, flipped.begin() + (Height - 1 - y) * row);
        }
        // The window shows colour only; the alpha the panels leave behind is not seen.
        for (std::size_t i = 3; i < flipped.size(); i += 4)
        {
            flipped[i] = 255;
        }
        lodepng::encode(std::string(folder) + "/" + name + ".png", flipped, Width, Height);
    }

    // Coordinates count from the bottom left corner: the value box is found near y = 590, the log
    // band near y = 5. Alpha is dropped, as the expected values are colours alone.
    static std::array<int, 3> pixel(int x, int y)
    {
        const std::vector<std::uint8_t> p = readPixelsRgba(x, y, 1, 1);
        return {p[0], p[1], p[2]};
    }

    // Pixels in the rectangle whose every channel is above 200: drawn glyph pixels.
    static int brightPixels(int x, int y, int w, int h)
    {
        const std::vector<std::uint8_t> p = readPixelsRgba(x, y, w, h);
        int count = 0;
        for (std::size_t i = 0; i < p.size(); i += 4)
        {
            // The blue clear colour and the dark panels over it fail in red and green, so neither
            // is counted. Glyph pixels blended to 200 or less are missed, which is why tests that
            // expect text ask for a minimum.
            count += (p[i] > 200 && p[i + 1] > 200 && p[i + 2] > 200) ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<GlTestContext> m_context;
    std::unique_ptr<CGlState> m_state;
};

void expectNear(const std::array<int, 3>& actual, const std::array<int, 3>& expected, const char* what)
{
    for (int i = 0; i < 3; ++i)
    {
        // Leaves room for the rounding of a blend: an expected 102 passes from 100 to 104.
        EXPECT_NEAR(actual[i], expected[i], 2) << what << ", channel " << i;
    }
}

// Six values make the value box 72 high, and two log lines fill y = 96 to 120. The pixel positions
// in the drawing tests rest on these counts, so adding an entry here moves what they probe.
CDebugInfo displayLikeTheGraphicsSystem()
{
    CDebugInfo info;
    info.setValue("TimeDiff", "0.016667");
    info.setValue("Camera x", "-12.500000");
    info.setValue("Camera y", "3.250000");
    info.setValue("Camera z", "40.000000");
    info.setValue("FPS", "60");
    info.setValue("Culled objects", "7");
    info.notify("resource", 0, 0, 0, "data/mesh/missing.obj: cannot open the file");
    info.notify("engine", 0, 0, 0, "demo setup failed: scene file data/world/test_1.json");
    return info;
}

TEST_F(CTextRendererDrawTest, LoadsBothProgramsAndTheFontWithoutComplaint)
{
    const LogCapture log;
    CResourceManager resources;
    const CTextRenderer renderer(&resources);
    EXPECT_TRUE(renderer.hasTextProgram());
    EXPECT_TRUE(renderer.hasOverlayProgram());
    EXPECT_TRUE(renderer.hasFontTexture());
    EXPECT_TRUE(log.linesFrom("overlay").empty());
}

TEST_F(CTextRendererDrawTest, PanelsDarkenOrHideTheFrameAndTextIsBlendedEitherWay)
{
    CResourceManager resources;
    CTextRenderer renderer(&resources);
    CDebugInfo info = displayLikeTheGraphicsSystem();
    // A seventh value makes the box 84 high. "Gap" sorts between "FPS" and "TimeDiff", so it is
    // the sixth row, y = 528 to 540.
    info.setValue("Gap", "a b");

    struct Case
    {
        const char* name;
        bool blendPanels;
        std::array<int, 3> panel;
    };
    // Blue (0, 0, 255) under black at alpha 0.6 leaves 40 % of it.
    for (const Case& c : {Case{"blended", true, {0, 0, 102}}, Case{"opaque", false, {0, 0, 0}}})
    {
        SCOPED_TRACE(c.name);
        clearTo(0, 0, 1);
        renderer.draw(*m_state, info, c.blendPanels);
        saveFrame(std::string("overlay_") + c.name);

        expectNear(pixel(790, 590), c.panel, "value box right of the values");
        expectNear(pixel(790, 5), c.panel, "log band, bottom right");
        expectNear(pixel(400, 119), c.panel, "log band, top row");
        expectNear(pixel(400, 121), {0, 0, 255}, "just above the log band");
        // Seven rows end at 600 - 84 = 516, so y = 513 is three pixels under the box.
        expectNear(pixel(790, 600 - 7 * 12 - 3), {0, 0, 255}, "below the seventh row");
        expectNear(pixel(400, 300), {0, 0, 255}, "middle of the frame");
        // The space of "a b" is a transparent cell: only blending keeps the panel under it.
        expectNear(pixel(650 + 7 + 3, 600 - 6 * 12 + 6), c.panel, "blank glyph cell");

        // The widths follow the texts: "Camera x" is 8 * 7 = 56 pixels and "-12.500000" is 10 * 7
        // = 70.
        EXPECT_GT(brightPixels(500, 588, 56, 12), 20) << "first key";
        EXPECT_GT(brightPixels(650, 588, 70, 12), 20) << "first value";
        EXPECT_GT(brightPixels(0, 108, 300, 12), 50) << "first log line";
        EXPECT_EQ(brightPixels(0, 0, 800, 96), 0) << "rows of the band with no line";
    }
}

// The overlay comes last in a frame, after whatever the renderer left.
TEST_F(CTextRendererDrawTest, DrawsTheSameAfterTheWorstStateAPassCanLeave)
{
    CResourceManager resources;
    CTextRenderer renderer(&resources);
    const CHostileGlState hostile;
    const CDebugInfo info = displayLikeTheGraphicsSystem();
    // Both rounds make the same three calls on the same renderer, so a difference between the
    // images comes from the state left before the second.
    const auto drawAll = [&]()
    {
        renderer.draw(*m_state, info, true);
        renderer.drawCard(*m_state, {"Keys of the demo", "", "Escape   quit"}, Width, Height);
        renderer.drawNotice(*m_state, "fog: linear", Width, Height);
    };
    clearTo(0, 0, 1);
    drawAll();
    const std::vector<std::uint8_t> expected = readPixelsRgba(0, 0, Width, Height);

    // Cleared before the hostile state is set: glClear obeys the scissor box and the colour mask,
    // so clearing afterwards could change the background as well.
    clearTo(0, 0, 1);
    hostile.leaveIn(*m_state);
    drawAll();
    // This binding also selects what is read back, so the comparison takes the window's pixels
    // whichever framebuffer was bound after the drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_TRUE(readPixelsRgba(0, 0, Width, Height) == expected);
    // No vertex array may stay bound after the overlay. Starting from -1 makes the check fail too
    // if the query writes nothing.
    GLint vertexArray = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    EXPECT_EQ(vertexArray, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// In a viewport of another size the display keeps its design size in pixels at its
// anchors: the value box in the top right corner, the log band along the bottom.
TEST_F(CTextRendererDrawTest, AnotherViewportKeepsTheDesignSizeAtTheAnchors)
{
    CResourceManager resources;
    CTextRenderer renderer(&resources);
    clearTo(0, 0, 1);
    // Panels are opaque here, so a probe inside one is plain black. The probes stand in pairs
    // close to an edge: x = 97 and 102 around the box's left side at 100, y = 225 and 230 around
    // its bottom at 228.
    renderer.draw(*m_state, displayLikeTheGraphicsSystem(), false, 400, 300);
    saveFrame("overlay_viewport_400x300");

    // Value box x 100..400, y 228..300 (six rows of 12); log band y 0..120.
    expectNear(pixel(398, 298), {0, 0, 0}, "top right of the viewport");
    expectNear(pixel(102, 298), {0, 0, 0}, "left end of the value box");
    expectNear(pixel(97, 298), {0, 0, 255}, "left of the value box");
    expectNear(pixel(398, 230), {0, 0, 0}, "bottom row of the value box");
    expectNear(pixel(398, 225), {0, 0, 255}, "below the value box");
    expectNear(pixel(398, 118), {0, 0, 0}, "log band");
    expectNear(pixel(398, 122), {0, 0, 255}, "above the log band");
    expectNear(pixel(405, 148), {0, 0, 255}, "outside the viewport");
    EXPECT_GT(brightPixels(100, 288, 56, 12), 20) << "first key, glyphs of 7 x 12";
    EXPECT_GT(brightPixels(0, 108, 300, 12), 50) << "first log line";
}

TEST_F(CTextRendererDrawTest, HelpCardAndNoticeDrawOnTranslucentPanels)
{
    CResourceManager resources;
    CTextRenderer renderer(&resources);
    clearTo(0, 0, 1);
    // The longest row sets the width: 16 * 7 + 2 * 12 = 136. The empty string counts as a row, so
    // the height is 3 * 14 + 2 * 12 = 66.
    renderer.drawCard(*m_state, {"Keys of the demo", "", "Escape   quit"}, Width, Height);
    renderer.drawNotice(*m_state, "fog: linear", Width, Height);
    saveFrame("help_card_and_notice");

    // Card: 16 glyphs of 7 and 3 rows of 14 with 12 around them, centred: x 332..468,
    // y 267..333; black at 0.8 over blue.
    expectNear(pixel(334, 269), {0, 0, 51}, "card corner");
    expectNear(pixel(329, 269), {0, 0, 255}, "left of the card");
    EXPECT_GT(brightPixels(344, 307, 112, 12), 50) << "title";
    // The rows start 12 below the card's top, at 321, and the third ends at 321 - 3 * 14 = 279.
    // Its 13 characters are 91 wide.
    EXPECT_GT(brightPixels(344, 279, 91, 12), 20) << "key line";
    // Notice: 11 glyphs of 14 x 24 with 6 around them from (12, 588) down: black at 0.6.
    expectNear(pixel(14, 555), {0, 0, 102}, "notice corner");
    expectNear(pixel(14, 592), {0, 0, 255}, "above the notice");
    // The notice is 24 + 2 * 6 = 36 high, so it reaches from 588 down to 552; its text starts 6
    // inside, at (18, 558), and is 11 * 14 = 154 wide.
    EXPECT_GT(brightPixels(18, 558, 154, 24), 200) << "notice text";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Runs the body with a scratch working directory holding only the given data files
// (copied from the repository), so the fixed data paths resolve there.
class ScratchWorkingDirectory
{
public:
    // The working directory belongs to the whole process, so this object must exist before the
    // renderer loads its files. Objects made in one test share a folder name: use one at a time,
    // or the second clears the files of the first.
    explicit ScratchWorkingDirectory(const std::vector<std::string>& files)
        : m_previous(fs::current_path()),
          m_folder(fs::temp_directory_path() /
                   ("halvorn_overlay_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                    "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        // Clears what an earlier use of the same name left behind; copy_file without options fails
        // when the target exists.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        for (const std::string& file : files)
        {
            fs::create_directories((m_folder / file).parent_path());
            fs::copy_file(m_previous / file, m_folder / file);
        }
        // Changed last, so if a copy throws, the process is still in its former directory.
        fs::current_path(m_folder);
    }
    ~ScratchWorkingDirectory()
    {
        fs::current_path(m_previous);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    ScratchWorkingDirectory(const ScratchWorkingDirectory&) = delete;
    ScratchWorkingDirectory& operator=(const ScratchWorkingDirectory&) = delete;

    void write(const std::string& file, const std::string& text) const
    {
        fs::create_directories((m_folder / file).parent_path());
        // Opening truncates, so this replaces a copied file of the same name. The temporary stream
        // closes at the end of the statement, and the text can be read by the next one.
        std::ofstream(m_folder / file) << text;
    }

private:
    // An absolute path, so copying from it and returning to it work from any current directory.
    fs::path m_previous;
    fs::path m_folder;
};

// Relative paths, used both to find the originals and to place the copies, so the program's
// description and both its stages are found under the same names in the scratch folder.
const std::vector<std::string> TextProgramFiles{"data/shader/shader_display_text.ini",
                                                "data/shader/overlay/display_text.vert",
                                                "data/shader/overlay/display_text.frag"};
const std::vector<std::string> OverlayProgramFiles{"data/shader/shader_display_overlay.ini",
                                                   "data/shader/overlay/display_overlay.vert",
                                                   "data/shader/overlay/display_overlay.frag"};

TEST_F(CTextRendererDrawTest, MissingProgramOrFontSkipsItsPassWithOneLogLineEach)
{
    CDebugInfo info = displayLikeTheGraphicsSystem();
    {
        SCOPED_TRACE("no data at all");
        const ScratchWorkingDirectory folder({});
        const LogCapture log;
        CResourceManager resources;
        CTextRenderer renderer(&resources);
        EXPECT_FALSE(renderer.hasTextProgram() || renderer.hasOverlayProgram() || renderer.hasFontTexture());
        const std::vector<std::string> lines = log.linesFrom("overlay");
        // Ends the test before lines[2] is read from a shorter list. The checks below also fix the
        // order of the messages: text program, overlay program, font.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_NE(lines[0].find("data/shader/shader_display_text.ini"), std::string::npos) << lines[0];
        EXPECT_NE(lines[1].find("data/shader/shader_display_overlay.ini"), std::string::npos) << lines[1];
        EXPECT_NE(lines[2].find("data/image/font1.png"), std::string::npos) << lines[2];

        // With nothing loaded, draw must still be callable: the blue stays and no GL error is
        // raised.
        clearTo(0, 0, 1);
        renderer.draw(*m_state, info, true);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        expectNear(pixel(790, 590), {0, 0, 255}, "no panel without its program");
    }
    {
        SCOPED_TRACE("text fragment stage does not compile, no font");
        std::vector<std::string> files = TextProgramFiles;
        files.insert(files.end(), OverlayProgramFiles.begin(), OverlayProgramFiles.end());
        const ScratchWorkingDirectory folder(files);
        // Replaces the good copy, so the description and the vertex stage are still found and the
        // failure comes from compiling. The font is not among the copied files, which accounts for
        // the second log line.
        folder.write("data/shader/overlay/display_text.frag", "#version 430 core\nthis is not glsl\n");
        const LogCapture log;
        CResourceManager resources;
        CTextRenderer renderer(&resources);
        EXPECT_FALSE(renderer.hasTextProgram());
        EXPECT_TRUE(renderer.hasOverlayProgram());
        const std::vector<std::string> lines = log.linesFrom("overlay");
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[0].find("fragment stage does not compile"), std::string::npos) << lines[0];

        clearTo(0, 0, 1);
        renderer.draw(*m_state, info, false);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        expectNear(pixel(790, 590), {0, 0, 0}, "panels still drawn");
        // The rectangle is the whole value box for six rows: x = 500 to 800, y = 528 to 600.
        EXPECT_EQ(brightPixels(500, 528, 300, 72), 0) << "no text";
    }
}

} // namespace

} // namespace halvorn
