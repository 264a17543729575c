#pragma once

#include "halvorn/scene/EDisplayMode.h"

namespace halvorn
{

// Per-camera rendering switches, written by states and controllers and read by the
// renderers, plus the culled-object count that each visibility query writes back.
struct CameraSettings
{
    // 1, 2 and 3 select a fog model; any other value means none.
    int fogType = 0;
    EDisplayMode displayMode = EDisplayMode::FinalImage;
    bool depthOfField = true;
    float focusNear = 0.5f;
    float blurNear = 0.1f;
    float focusFar = 10.0f;
    float blurFar = 150.0f;
    bool fxaa = true;
    bool lensFlare = true;
    bool godRays = true;
    bool celShading = false;
    // Where on the screen the god rays radiate from, 0 to 1 from the bottom left.
    float godRayLightX = 0.5f;
    float godRayLightY = 0.5f;
    // A statistic, not a switch: the scene writes it while the renderers hold the
    // camera read-only, so it stays writable through a const block.
    mutable int culledObjects = 0;
};

} // namespace halvorn
