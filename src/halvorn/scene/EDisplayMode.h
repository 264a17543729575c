#pragma once

namespace halvorn
{

/// What the deferred renderer shows in the window: the finished image or one of the
/// buffers behind it. The values are the order of the buffers' list (the capture views
/// name them by number); R in the demo steps through them in its own order.
enum class EDisplayMode
{
    FinalImage = 0,
    GBufferColour = 1,
    Depth = 2,
    Normals = 3,
    LightBuffer = 4,
    GodRayMask = 5,
};
constexpr int DisplayModeCount = 6;

} // namespace halvorn
