#pragma once

namespace halvorn
{

class IGlfwWindowListener;

/// What a window tells others beyond its drawable: size changes, and whether it holds the
/// mouse captured. The scene's camera controllers see the window through this alone.
class IWindowEvents
{
public:
    virtual ~IWindowEvents() = default;
    /// Captured: cursor hidden with unlimited relative motion; free: the normal cursor.
    virtual bool isMouseCaptured() const = 0;
    /// The listener is told of every size change from now on; not owned.
    virtual void addListener(IGlfwWindowListener* listener) = 0;
    /// The listener is told nothing more.
    virtual void removeListener(IGlfwWindowListener* listener) = 0;
};

} // namespace halvorn
