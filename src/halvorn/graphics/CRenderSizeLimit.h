#pragma once

#include "halvorn/window/IWindow.h"
#include "halvorn/window/WindowLimits.h"

namespace halvorn
{

// The window as the renderers see it: its drawable size, but no side beyond the limit.
// A window resized past what the driver (or the program) allows for render targets
// then draws at the largest allowed size instead of failing every target and showing
// black. Says so once each time the window grows past the limit.
class CRenderSizeLimit : public IWindow
{
public:
    explicit CRenderSizeLimit(int maxSide = MaxWindowSize) : m_maxSide(maxSide) {}

    void setMaxSide(int maxSide) { m_maxSide = maxSide; }
    int getMaxSide() const { return m_maxSide; }
    // The window drawn to this frame; logs when its size starts to exceed the limit.
    void setWindow(IWindow* window);

    int getWidth() override;
    int getHeight() override;
    void makeContextCurrent() override;

private:
    int limited(int side) const;

    IWindow* m_window = nullptr;
    int m_maxSide;
    bool m_beyond = false;
};

} // namespace halvorn
