#pragma once

namespace halvorn
{

/// The drawable the renderers size themselves to and the context they draw with.
class IWindow
{
public:
    virtual ~IWindow() = default;
    /// Current drawable (framebuffer) size in pixels.
    virtual int getWidth() = 0;
    /// Current drawable height in pixels.
    virtual int getHeight() = 0;
    /// Makes the window's GL context the current one of this thread.
    virtual void makeContextCurrent() = 0;
};

} // namespace halvorn
