/*
 * Draws text on an overlay canvas as rectangles, from a built-in table of letters made of 7 rows
 * of 5 cells. addCentredBlockText finds the left edge with blockTextWidth and hands over to
 * addBlockText, which runs addGlyphs twice, for a shadow and then for the letters. Width, shadow
 * offset and letters all take their unit from cellSize, so measured and drawn text agree.
 * Positions are in pixels with y growing upwards.
 */
#include "halvorn/game/BlockText.h"

#include "halvorn/graphics/COverlayCanvas.h"

#include <glm/vec3.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace halvorn
{

namespace
{
// Each row needs BlockGlyphColumns characters and no row may be left out, because addGlyphs
// indexes the strings without looking for their end.
struct Glyph
{
    char character;
    const char* rows[BlockGlyphRows];
};

// '#' is a lit cell, rows from the top.
const Glyph Glyphs[] = {
    {' ', {"     ", "     ", "     ", "     ", "     ", "     ", "     "}},
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ####", "#    ", "#    ", "#  ##", "#   #", "#   #", " ### "}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", " # # ", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#### ", "    #", "    #", " ### ", "    #", "    #", "#### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {" ### ", "#    ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "    #", " ### "}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {'?', {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", "     ", "  #  "}},
    {',', {"     ", "     ", "     ", "     ", "     ", "  #  ", " #   "}},
    {':', {"     ", "  #  ", "     ", "     ", "     ", "  #  ", "     "}},
    {'-', {"     ", "     ", "     ", " ### ", "     ", "     ", "     "}},
    {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
    {'/', {"    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "}},
    {'\'', {"  #  ", "  #  ", "     ", "     ", "     ", "     ", "     "}},
    {'(', {"   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "}},
    {')', {" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "}},
    {'<', {"   # ", "  #  ", " #   ", "#    ", " #   ", "  #  ", "   # "}},
    {'>', {" #   ", "  #  ", "   # ", "    #", "   # ", "  #  ", " #   "}},
};

// Searches the table from the start and falls back to the question mark for a character it lacks.
// The table must therefore keep its '?' entry, or the final dereference would be of a null
// pointer.
const Glyph& findGlyph(char character)
{
    // Lower case is drawn with the capital shapes. The inner cast is needed because toupper is
    // undefined for negative values other than EOF, which a plain char can hold. Text is taken
    // byte by byte, so a two-byte UTF-8 character comes out as two question marks.
    const char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    const Glyph* unknown = nullptr;
    for (const Glyph& glyph : Glyphs)
    {
        if (glyph.character == wanted)
        {
            return glyph;
        }
        if (glyph.character == '?')
        {
            unknown = &glyph;
        }
    }
    return *unknown;
}

// Cells are whole pixels, so that every stroke of a glyph is as sharp as the next (a
// cell of 1.4 pixels would draw some one-cell strokes one pixel wide and others two).
float cellSize(float height)
{
    // The drawn height can differ from the one asked for: 14 gives cells of 2 pixels and 14 in
    // all, while 10 gives cells of 1 and only 7. The lower limit keeps very small text from
    // vanishing.
    return std::max(1.0f, std::round(height / BlockGlyphRows));
}

// Each lit run of a row is one rectangle, coloured by its height in the glyph: the top
// keeps the colour, the bottom is darker, as the screens' letters are lit from above.
void addGlyphs(COverlayCanvas& canvas, const std::string& text, const glm::vec2& origin, float height,
               const glm::vec4& colour, bool shaded)
{
    const float cell = cellSize(height);
    const glm::vec4 dark(glm::vec3(colour) * 0.55f, colour.a);
    // Takes the number of rows below the glyph's top edge, from 0 for the full colour to
    // BlockGlyphRows for the dark one. A white letter is about 0.81 bright at 3 and 0.74 at 4.
    const auto shade = [&](float rowFromTop)
    {
        const float t = rowFromTop / BlockGlyphRows;
        return shaded ? colour + (dark - colour) * t : colour;
    };
    // With a whole starting point and whole cells, every rectangle edge falls on a pixel boundary.
    float left = std::round(origin.x);
    const float bottom = std::round(origin.y);
    for (const char character : text)
    {
        const Glyph& glyph = findGlyph(character);
        for (int row = 0; row < BlockGlyphRows; ++row)
        {
            const char* cells = glyph.rows[row];
            // Rows are stored from the top but y grows upwards, so the row number is turned round.
            // With cells of 2 pixels, row 0 spans 12 to 14 above the bottom and row 6 spans 0 to
            // 2.
            const float top = bottom + static_cast<float>(BlockGlyphRows - row) * cell;
            int column = 0;
            while (column < BlockGlyphColumns)
            {
                if (cells[column] != '#')
                {
                    ++column;
                    continue;
                }
                int end = column;
                // Finds the end of the run, one past its last lit cell. The row "## ##" gives two
                // rectangles, columns 0 to 2 and 3 to 5. The bound is tested first so that the
                // scan stops at the row's edge.
                while (end < BlockGlyphColumns && cells[end] == '#')
                {
                    ++end;
                }
                // The lower edge takes the shade of the next row's upper edge, so the gradient
                // runs on without a step between rows.
                canvas.addRectangle(glm::vec2(left + static_cast<float>(column) * cell, top - cell),
                                    glm::vec2(left + static_cast<float>(end) * cell, top),
                                    shade(static_cast<float>(row) + 1.0f), shade(static_cast<float>(row)));
                column = end;
            }
        }
        // One blank column separates the characters, and blockTextWidth counts on the same
        // spacing.
        left += static_cast<float>(BlockGlyphColumns + 1) * cell;
    }
}
} // namespace

float blockTextWidth(const std::string& text, float height)
{
    // Without this case the formula below would give minus one column.
    if (text.empty())
    {
        return 0.0f;
    }
    // The gap after the last character is left out. Two characters at height 14 take 2 * 6 - 1 =
    // 11 columns of 2 pixels, 22 in all.
    return (static_cast<float>(text.size()) * (BlockGlyphColumns + 1) - 1.0f) * cellSize(height);
}

void addBlockText(COverlayCanvas& canvas, const std::string& text, const glm::vec2& origin, float height,
                  const glm::vec4& colour)
{
    // Half a cell rounded down, but at least one pixel: cells of 2 give 1 and cells of 5 give 2. A
    // whole number keeps the shadow sharp as well.
    const float shadowOffset = std::max(1.0f, std::floor(cellSize(height) * 0.5f));
    // The shadow lies to the right and below, and goes in first so that the letters come after it.
    // Its opacity follows the text's alpha, so both fade together.
    addGlyphs(canvas, text, origin + glm::vec2(shadowOffset, -shadowOffset), height,
              glm::vec4(0.0f, 0.0f, 0.0f, 0.6f * colour.a), false);
    addGlyphs(canvas, text, origin, height, colour, true);
}

void addCentredBlockText(COverlayCanvas& canvas, const std::string& text, float centreX, float bottom,
                         float height, const glm::vec4& colour)
{
    // Text 22 pixels wide centred on 400 starts at 389. An odd width gives a half pixel here,
    // which addGlyphs rounds away.
    addBlockText(canvas, text, glm::vec2(centreX - blockTextWidth(text, height) * 0.5f, bottom), height,
                 colour);
}

} // namespace halvorn
