#pragma once

#include <cstdint>

namespace halvorn
{

/// What a mouse button did, mapped from GLFW_PRESS / GLFW_RELEASE.
enum class EMouseButtonEventType : std::int32_t
{
    Pressed = 0,
    Released = 1
};

} // namespace halvorn
