#pragma once

#include <glm/vec2.hpp>

namespace halvorn
{

// The square the game is played over, in x and z: the player, the enemies, the escort
// and the ring wrap round its edges; rounds end at them.
constexpr float ArenaHalfSize = 100.0f;

inline glm::vec2 arenaMinimum()
{
    return glm::vec2(-ArenaHalfSize);
}

inline glm::vec2 arenaMaximum()
{
    return glm::vec2(ArenaHalfSize);
}

} // namespace halvorn
