#pragma once

namespace halvorn
{

// What the last frame of a renderer drew, for tests, benchmarks and the frame dossier.
struct FrameStats
{
    int objectsDrawn = 0;
    int pointLightsDrawn = 0;
    int directionalLightsDrawn = 0;
    int shadowMapsRendered = 0;
    int shadowCubesRendered = 0;
};

} // namespace halvorn
