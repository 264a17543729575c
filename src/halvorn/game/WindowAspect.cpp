/*
 * Turns the window's size into a camera aspect ratio.
 */
#include "halvorn/game/WindowAspect.h"

#include "halvorn/window/IWindow.h"

namespace halvorn
{

float windowAspect(IWindow* window)
{
    constexpr float Fallback = 4.0f / 3.0f;
    if (window == nullptr)
    {
        return Fallback;
    }
    const int width = window->getWidth();
    const int height = window->getHeight();
    // Both sides must be positive: a zero height would divide by zero, a zero width would give an
    // aspect of 0.
    return width > 0 && height > 0 ? static_cast<float>(width) / static_cast<float>(height) : Fallback;
}

} // namespace halvorn
