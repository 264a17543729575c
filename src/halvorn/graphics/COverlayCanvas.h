#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <vector>

namespace halvorn
{

// One frame's flat shapes over the finished image, in window pixels with the origin at
// the bottom left and y up, each vertex with its own colour (alpha blended). Filled by
// whoever draws an overlay, drawn by COverlayRenderer; nothing here needs GL, so layouts
// can be checked without a window.
class COverlayCanvas
{
public:
    // Per vertex: position (2), colour (4).
    static constexpr int FloatsPerVertex = 6;

    // Empties the canvas for a window of the size.
    void begin(int width, int height);
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }

    void addTriangle(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c, const glm::vec4& colour);
    void addRectangle(const glm::vec2& low, const glm::vec2& high, const glm::vec4& colour);
    // The lower edge in one colour and the upper edge in another, blended between.
    void addRectangle(const glm::vec2& low, const glm::vec2& high, const glm::vec4& bottomColour,
                      const glm::vec4& topColour);
    // A band of the thickness centred on the segment; nothing for a zero-length segment.
    void addLine(const glm::vec2& from, const glm::vec2& to, float thickness, const glm::vec4& colour);
    // The outline of a rectangle, drawn inside its bounds.
    void addFrame(const glm::vec2& low, const glm::vec2& high, float thickness, const glm::vec4& colour);

    const std::vector<float>& getVertices() const { return m_vertices; }
    std::size_t getVertexCount() const { return m_vertices.size() / FloatsPerVertex; }
    bool isEmpty() const { return m_vertices.empty(); }

private:
    void addVertex(const glm::vec2& position, const glm::vec4& colour);

    int m_width = 0;
    int m_height = 0;
    // Kept between frames for its capacity.
    std::vector<float> m_vertices;
};

} // namespace halvorn
