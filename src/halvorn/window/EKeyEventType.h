#pragma once

#include <cstdint>

namespace halvorn
{

/// What a key did, mapped from GLFW_PRESS / GLFW_REPEAT / GLFW_RELEASE. Scoped so
/// that its names do not clash with those of the mouse-button events.
enum class EKeyEventType : std::int32_t
{
    Pressed = 0,
    Repeated = 1,
    Released = 2
};

} // namespace halvorn
