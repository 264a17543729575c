#pragma once

#include "halvorn/window/EKeyEventType.h"
#include "halvorn/window/EMouseButtonEventType.h"

namespace halvorn
{

/// Receives the keyboard and mouse events of a window, in the order GLFW delivers
/// them during the event poll. Keys and buttons are GLFW codes.
class IInputListener
{
public:
    virtual ~IInputListener() = default;
    /// A key went down, up or repeats (`type`); `key` is a code of Keys.h.
    virtual void onKeyEvent(EKeyEventType type, int key) = 0;
    /// Window coordinates in pixels; unbounded while the mouse is captured, so use differences.
    virtual void onMouseMoveEvent(int x, int y) = 0;
    /// A mouse button went down or up; `button` is GLFW's number (0 left, 1 right, 2 middle).
    virtual void onMouseButtonEvent(EMouseButtonEventType type, int button) = 0;
};

} // namespace halvorn
