#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace halvorn
{

class COverlayCanvas;

// Text in the game's block letters, the 5 x 7 cell font its screens' words are built
// from (tools/gamegen/blockfont.py has the same letters), drawn as flat shapes so that it
// is sharp at any size. Letters are upper case; lower-case input is shown upper case and
// a character without a glyph as '?'.

// Cells across one glyph, and the blank column after it.
constexpr int BlockGlyphColumns = 5;
constexpr int BlockGlyphRows = 7;

// Glyph cells are whole pixels: `height` is rounded to the nearest multiple of seven
// pixels (at least seven). The width of the text with glyphs of that height.
float blockTextWidth(const std::string& text, float height);

// Draws the text with its bottom left at `origin` (rounded to a whole pixel), each glyph
// `height` high as above, shaded from the colour at the top to a darker one at the bottom,
// over a drop shadow.
void addBlockText(COverlayCanvas& canvas, const std::string& text, const glm::vec2& origin, float height,
                  const glm::vec4& colour);

// The same, centred on x.
void addCentredBlockText(COverlayCanvas& canvas, const std::string& text, float centreX, float bottom,
                         float height, const glm::vec4& colour);

} // namespace halvorn
