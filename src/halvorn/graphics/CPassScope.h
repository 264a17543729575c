#pragma once

#include "halvorn/graphics/IPassListener.h"
#include "halvorn/graphics/gl/RasterState.h"

#include <vector>

namespace halvorn
{

class CGlState;
class CTexture;
struct FrameContext;

// One pass of a frame, from construction to destruction: it opens the GL debug group that
// driver errors are logged with, tells the frame's listeners it begins, then states the
// pass's raster state through the GL state cache; at its end it tells them it ended, with
// the images it wrote. The name must stay valid for the scope (string literals do).
class CPassScope
{
public:
    CPassScope(const FrameContext& frame, const char* name, const RasterState& raster);
    ~CPassScope();
    CPassScope(const CPassScope&) = delete;
    CPassScope& operator=(const CPassScope&) = delete;

    // True when a listener hears of the images: describing them costs nothing otherwise.
    bool isHeard() const { return !m_listeners.empty(); }
    // Notes an image the pass has finished writing; ignored when nobody hears.
    void wrote(const CTexture& texture, const char* title, const char* meaning,
               EImageValues values = EImageValues::Colour, const char* alphaMeaning = "");
    void wrote(PassImage image);

private:
    CGlState& m_gl;
    const std::vector<IPassListener*>& m_listeners;
    const char* m_name;
    std::vector<PassImage> m_images;
};

} // namespace halvorn
