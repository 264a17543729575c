#pragma once

namespace halvorn
{

// The largest side, in pixels, a render target of the current context may have: the
// smallest of the driver's texture, render buffer and viewport limits.
int maxRenderTargetSide();

// The largest side, in pixels, a texture of the current context may have.
int maxTextureSide();

} // namespace halvorn
