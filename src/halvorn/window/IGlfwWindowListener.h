#pragma once

namespace halvorn
{

/// Told when the window's drawable size changes. Listeners are never deleted
/// through this interface, hence no virtual destructor.
class IGlfwWindowListener
{
public:
    /// The window's drawable is now `width` × `height` pixels.
    virtual void onFramebufferResize(int width, int height) = 0;

protected:
    ~IGlfwWindowListener() = default;
};

} // namespace halvorn
