/*
 * Breaks rectangles, lines and frames down into one flat list of triangle vertices, which grows
 * until begin empties it. Each shape ends in addVertex, so the list holds whole triangles in call
 * order, with shared corners repeated instead of indexed. Coordinates are stored as given, not
 * clipped to the window size.
 */
#include "halvorn/graphics/COverlayCanvas.h"

#include <glm/geometric.hpp>

namespace halvorn
{

void COverlayCanvas::begin(int width, int height)
{
    m_width = width;
    m_height = height;
    m_vertices.clear();
}

void COverlayCanvas::addVertex(const glm::vec2& position, const glm::vec4& colour)
{
    const float values[FloatsPerVertex] = {position.x, position.y, colour.r, colour.g, colour.b, colour.a};
    m_vertices.insert(m_vertices.end(), values, values + FloatsPerVertex);
}

void COverlayCanvas::addTriangle(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c,
                                 const glm::vec4& colour)
{
    addVertex(a, colour);
    addVertex(b, colour);
    addVertex(c, colour);
}

void COverlayCanvas::addRectangle(const glm::vec2& low, const glm::vec2& high, const glm::vec4& colour)
{
    addRectangle(low, high, colour, colour);
}

void COverlayCanvas::addRectangle(const glm::vec2& low, const glm::vec2& high, const glm::vec4& bottomColour,
                                  const glm::vec4& topColour)
{
    const glm::vec2 lowRight(high.x, low.y);
    const glm::vec2 highLeft(low.x, high.y);
    // Both triangles share the diagonal from low to high and run counter-clockwise while low is
    // below and left of high.
    addVertex(low, bottomColour);
    addVertex(lowRight, bottomColour);
    addVertex(high, topColour);
    addVertex(low, bottomColour);
    addVertex(high, topColour);
    addVertex(highLeft, topColour);
}

void COverlayCanvas::addLine(const glm::vec2& from, const glm::vec2& to, float thickness,
                             const glm::vec4& colour)
{
    const glm::vec2 along = to - from;
    const float length = glm::length(along);
    // Guards the division below; the negated test also turns away a NaN length.
    if (!(length > 0.0f))
    {
        return;
    }
    // The unit normal times half the thickness: (0, 0) to (10, 0) at thickness 2 gives (0, 1), a
    // band from y -1 to 1.
    const glm::vec2 side = glm::vec2(-along.y, along.x) / length * (thickness * 0.5f);
    addTriangle(from - side, to - side, to + side, colour);
    addTriangle(from - side, to + side, from + side, colour);
}

void COverlayCanvas::addFrame(const glm::vec2& low, const glm::vec2& high, float thickness,
                              const glm::vec4& colour)
{
    addRectangle(low, glm::vec2(high.x, low.y + thickness), colour);
    addRectangle(glm::vec2(low.x, high.y - thickness), high, colour);
    // The side bars fit between the lower and upper bars, since a translucent colour would blend
    // twice where corners overlapped.
    addRectangle(glm::vec2(low.x, low.y + thickness), glm::vec2(low.x + thickness, high.y - thickness),
                 colour);
    addRectangle(glm::vec2(high.x - thickness, low.y + thickness), glm::vec2(high.x, high.y - thickness),
                 colour);
}

} // namespace halvorn
