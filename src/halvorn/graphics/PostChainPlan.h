#pragma once

#include <vector>

namespace halvorn
{

struct CameraSettings;

// Which passes of the post chain a frame runs: decided by the camera's settings alone (and
// whether the tone-mapping program loaded), so that it can be known without GL. The chain
// runs exactly these passes, under these names.
struct PostChainPlan
{
    // The blurred image the depth of field blends towards: three passes at a quarter size.
    bool depthOfFieldBlur = false;
    // Anti-aliasing, fog and the depth of field's blend in one pass, named for what it does
    // (null when none of the three is on, and the pass is left out).
    const char* firstPass = nullptr;
    // The god-ray mask; with `maskOnly` (display mode 5) the chain ends with it.
    bool godRayMask = false;
    bool maskOnly = false;
    // The three rounds that gather the rays from the mask.
    bool godRays = false;
    bool lensFlare = false;
    // Tone mapping's curve; without its program the image is composed without it.
    bool toneMappingCurve = true;
    bool celShading = false;

    // The names of the chain's passes in the order they run, as their scopes open (the
    // renderer's display follows them).
    std::vector<const char*> passNames() const;
};

// The fog model the fog pass receives: 0 to 3, anything else becomes 0 (none).
int fogModelOf(int fogType);

PostChainPlan planPostChain(const CameraSettings& settings, bool toneMappingLoaded);

} // namespace halvorn
