#pragma once

#include <glm/vec4.hpp>

#include <algorithm>

namespace halvorn
{

// The colours of the game's screen words, for what is drawn over the game: ice for
// readouts, gold for what matters now, red for danger, green for success.
const glm::vec4 HudIce(0.62f, 0.87f, 1.0f, 1.0f);
const glm::vec4 HudGold(1.0f, 0.79f, 0.3f, 1.0f);
const glm::vec4 HudRed(1.0f, 0.3f, 0.24f, 1.0f);
const glm::vec4 HudGreen(0.45f, 0.95f, 0.52f, 1.0f);
const glm::vec4 HudDim(0.62f, 0.87f, 1.0f, 0.35f);

// Overlays are laid out for an 800 x 600 window and scaled uniformly to fit the real one
// (the smaller of the two ratios), so nothing is stretched and everything stays inside.
constexpr float HudLayoutWidth = 800.0f;
constexpr float HudLayoutHeight = 600.0f;

inline float hudScale(int width, int height)
{
    return std::max(0.0f, std::min(static_cast<float>(width) / HudLayoutWidth,
                                   static_cast<float>(height) / HudLayoutHeight));
}

} // namespace halvorn
