#pragma once

namespace halvorn
{

// The drawable the renderers size themselves to and the context they draw with.
class IWindow
{
public:
    virtual ~IWindow() = default;
    // Current drawable (framebuffer) size in pixels.
    virtual int getWidth() = 0;
    virtual int getHeight() = 0;
    virtual void makeContextCurrent() = 0;
};

} // namespace halvorn
