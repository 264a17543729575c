#pragma once

namespace halvorn
{

class COverlayCanvas;

// Something drawn over the finished image every frame (a game's heads-up display, a
// screen's instructions), laid out anew for the window's size each time.
class IScreenOverlay
{
public:
    virtual ~IScreenOverlay() = default;
    // Adds this frame's shapes and text to the canvas, which is already sized to the window.
    virtual void drawOverlay(COverlayCanvas& canvas) = 0;
    // How many pixels down from the window's top edge the overlay's readouts reach in a
    // window of the size; the engine's notices go below them instead of over them.
    virtual int getTopBand(int, int) const { return 0; }
};

} // namespace halvorn
