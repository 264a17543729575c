#pragma once

#include <cstdint>

namespace halvorn
{

// What an animation controller's target index refers to.
enum class AnimationTarget : std::int32_t
{
    SceneObject = 0,
    PointLight = 1
};

} // namespace halvorn
