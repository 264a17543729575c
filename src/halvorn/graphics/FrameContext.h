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
    // The drawable size every window-sized target follows.
    int width;
    int height;
    IGraphicsResourceManager& resources;
    CGlState& gl;
    // The camera's view and projection from the geometry pass on; scratch for object matrices.
    CTransformCache& transforms;
    const std::vector<IPassListener*>& listeners;
    FrameStats& stats;
};

} // namespace halvorn
