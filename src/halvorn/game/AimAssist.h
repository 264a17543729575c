#pragma once

#include <glm/vec3.hpp>

#include <vector>

namespace halvorn
{

class CGameObject;

// Aim assist: a round fired with an enemy close to the line ahead leaves towards where
// that enemy will be when the round gets there, instead of straight ahead. Turning keys
// act for whole frames, so at a few frames a second the smallest turn is half a radian;
// without help no pilot could line up a shot there. The help depends on the game's state
// alone, never on the frame rate.

// How far off the ship's heading (radians, in the horizontal plane), how far above or
// below it, and how far away an enemy may be for the help to take it.
constexpr float AimAssistHalfAngle = 0.15f;
constexpr float AimAssistPitch = 0.35f;
constexpr float AimAssistRange = 120.0f;

struct AimChoice
{
    // The unit direction to fire in: the heading itself when no enemy is in reach.
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    // The enemy aimed at, or null.
    const CGameObject* target = nullptr;
};

// The enemy nearest to the heading among those in reach where they are now; the round is
// sent where it will meet that enemy, led by the enemy's velocity (read from its body's
// last move over `stepSeconds`) for a round of `roundSpeed`.
AimChoice chooseAim(const glm::vec3& muzzle, const glm::vec3& heading,
                    const std::vector<CGameObject*>& enemies, float roundSpeed, float stepSeconds);

} // namespace halvorn
