#include "halvorn/graphics/COverlayLayout.h"

#include <algorithm>
#include <cmath>

namespace halvorn
{

COverlayLayout::COverlayLayout(int width, int height)
    : m_width(width > 0 ? width : DesignWidth), m_height(height > 0 ? height : DesignHeight),
      m_scale(std::max(1, std::min(m_width / DesignWidth, m_height / DesignHeight)))
{
}

float COverlayLayout::map(float value, EAnchor anchor, int design, int window, int scale)
{
    if (anchor == EAnchor::Span)
    {
        return value;
    }
    // The anchor point of the design lands on the same point of the window; distances from
    // it grow by the scale. Rounded to a whole pixel, then back into overlay units.
    const float anchorShare = anchor == EAnchor::Start ? 0.0f : anchor == EAnchor::End ? 1.0f : 0.5f;
    const float pixel =
        std::round(anchorShare * static_cast<float>(window) +
                   (value - anchorShare * static_cast<float>(design)) * static_cast<float>(scale));
    return pixel * static_cast<float>(design) / static_cast<float>(window);
}

float COverlayLayout::mapX(float x, EAnchor anchor) const
{
    return map(x, anchor, DesignWidth, m_width, m_scale);
}

float COverlayLayout::mapY(float y, EAnchor anchor) const
{
    return map(y, anchor, DesignHeight, m_height, m_scale);
}

void COverlayLayout::mapPairs(std::vector<float>& positions, std::size_t firstPair, EAnchor x,
                              EAnchor y) const
{
    for (std::size_t i = 2 * firstPair; i + 1 < positions.size(); i += 2)
    {
        positions[i] = mapX(positions[i], x);
        positions[i + 1] = mapY(positions[i + 1], y);
    }
}

} // namespace halvorn
