#pragma once

#include <vector>

namespace halvorn
{

class CGlState;
class CTransformCache;
class ICamera;
class IGraphicsResourceManager;
class IPassListener;
class IScene;
class ISceneQuery;
struct FrameStats;

// What the passes of one frame share: made once by the renderer at the frame's start and
// handed to each pass, which reads its size, draws through its GPU resources and GL state
// and opens its scope (CPassScope) on its listeners.
struct FrameContext
{
    IScene& scene;
    ICamera& camera;
    // The objects and lights the camera sees; each pass consumes its own list of it.
    ISceneQuery& query;
    // The size every window-sized target follows: the window's own, or smaller when the 3D
    // image is drawn at a reduced render scale.
    int width;
    int height;
    // The window the frame ends in, which the display fills (upscaling a smaller image)
    // and whose pixels the post chain's distances are measured in.
    int windowWidth;
    int windowHeight;
    IGraphicsResourceManager& resources;
    CGlState& gl;
    // The camera's view and projection from the geometry pass on; scratch for object matrices.
    CTransformCache& transforms;
    const std::vector<IPassListener*>& listeners;
    FrameStats& stats;
};

} // namespace halvorn
