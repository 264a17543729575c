#pragma once

#include <cstdint>

// What an animation controller's target index refers to.
enum class AnimationTarget : std::int32_t
{
    SceneObject = 0,
    PointLight = 1
};
