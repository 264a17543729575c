#pragma once

#include "halvorn/graphics/CDeferredPassTimer.h"
#include "halvorn/resource/ResourceId.h"

namespace halvorn
{

class CTexture;

// Follows a deferred frame as it is drawn: told when each pass begins and ends, and which
// image each post pass wrote, while that image still holds what the pass drew (the
// post chain reuses its targets within the frame). The renderer holds none by default
// and then calls nothing.
class IFramePassObserver
{
public:
    virtual ~IFramePassObserver() = default;
    virtual void onPassBegin(EDeferredPass pass) = 0;
    virtual void onPassEnd(EDeferredPass pass) = 0;
    // A pass of the post chain or the display, named by its program.
    virtual void onPostPassBegin(ResourceId program) = 0;
    // `output` is the texture the pass wrote; null when it drew into the window.
    virtual void onPostPassEnd(ResourceId program, const CTexture* output) = 0;
};

} // namespace halvorn
