#pragma once

#include "halvorn/scene/EDisplayMode.h"

namespace halvorn
{

/// Per-camera rendering switches, written by states and controllers and read by the
/// renderers, plus the culled-object count that each visibility query writes back.
struct CameraSettings
{
    /// 1, 2 and 3 select a fog model; any other value means none.
    int fogType = 0;
    /// The buffer the display shows: the finished image, or one of the G-buffer's.
    EDisplayMode displayMode = EDisplayMode::FinalImage;
    /// Depth of field: sharp from focusNear to focusFar, fully blurred nearer than
    /// blurNear and farther than blurFar, ramping between (distances from the eye).
    bool depthOfField = true;
    float focusNear = 0.5f; ///< Where the sharp range begins.
    float blurNear = 0.1f; ///< Nearer than this is fully blurred.
    float focusFar = 10.0f; ///< Where the sharp range ends.
    float blurFar = 150.0f; ///< Farther than this is fully blurred.
    bool fxaa = true; ///< Fast approximate anti-aliasing.
    bool lensFlare = true; ///< Ghosts and a halo of the brightest parts.
    bool godRays = true; ///< Rays of light from the sky through what stands before it.
    bool celShading = false; ///< Flat bands of brightness and dark outlines.
    /// Where on the screen the god rays radiate from, 0 to 1 from the bottom left.
    float godRayLightX = 0.5f;
    float godRayLightY = 0.5f; ///< See godRayLightX.
    /// A statistic, not a switch: the scene writes it while the renderers hold the
    /// camera read-only, so it stays writable through a const block.
    mutable int culledObjects = 0;
};

} // namespace halvorn
