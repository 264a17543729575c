#pragma once

#include <cstddef>
#include <vector>

namespace halvorn
{

// Where the text overlay's 800 x 600 design goes in a window of any size. The design is
// scaled uniformly by a whole number, at least 1, the largest that fits: glyphs stay
// square, never shrink below their design size (12 pixels high) and stay on the font's
// texel grid. Each element keeps its place against its anchor edges: the debug display's
// log band along the bottom across the whole width, the value table in the top right
// corner, the help card in the middle. At 800 x 600 every position is exactly the design's.
//
// Positions come out in overlay units, the 800 x 600 space that the display shaders stretch
// over the viewport, on whole window pixels.
class COverlayLayout
{
public:
    static constexpr int DesignWidth = 800;
    static constexpr int DesignHeight = 600;

    // Where an element sits along one axis.
    enum class EAnchor
    {
        Start,  // left or bottom edge
        Centre, // middle
        End,    // right or top edge
        Span    // stretched with the window: the design's 0 and 800 (600) are the window's edges
    };

    // A window size of zero or less counts as the design size.
    COverlayLayout(int width, int height);

    int getScale() const { return m_scale; }
    float mapX(float x, EAnchor anchor) const;
    float mapY(float y, EAnchor anchor) const;
    // Maps the position pairs from pair `firstPair` to the end of the list in place.
    void mapPairs(std::vector<float>& positions, std::size_t firstPair, EAnchor x, EAnchor y) const;

private:
    static float map(float value, EAnchor anchor, int design, int window, int scale);

    int m_width;
    int m_height;
    int m_scale;
};

} // namespace halvorn
