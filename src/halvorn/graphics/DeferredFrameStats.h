#pragma once

namespace halvorn
{

// What the last deferred frame did, for tests and benchmarks.
struct DeferredFrameStats
{
    int objectsDrawn = 0;
    int pointLightsDrawn = 0;
    int directionalLightsDrawn = 0;
    int shadowMapsRendered = 0;
    int shadowCubesRendered = 0;
};

} // namespace halvorn
