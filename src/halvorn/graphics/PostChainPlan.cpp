/*
 * Decides from the camera settings which post passes a frame runs, and lists their names in
 * running order. Planning turns the settings into flags once, resolving the conflicts between
 * them, and the name list then reads only those flags. No GL call is made, so both work without a
 * context.
 */
#include "halvorn/graphics/PostChainPlan.h"

#include "halvorn/scene/CameraSettings.h"

namespace halvorn
{

namespace
{
// The first pass by what it does: anti-aliasing 1, fog 2, depth of field 4.
const char* const FirstPassNames[8] = {nullptr,
                                       "anti-aliasing",
                                       "fog",
                                       "anti-aliasing and fog",
                                       "depth of field",
                                       "anti-aliasing and depth of field",
                                       "fog and depth of field",
                                       "anti-aliasing, fog and depth of field"};
} // namespace

// Out-of-range types count as no fog in the plan too: type 7 becomes 0, which leaves the fog bit
// unset when the first pass is chosen.
int fogModelOf(int fogType)
{
    return fogType >= 0 && fogType <= 3 ? fogType : 0;
}

PostChainPlan planPostChain(const CameraSettings& settings, bool toneMappingLoaded)
{
    PostChainPlan plan;
    plan.depthOfFieldBlur = settings.depthOfField;
    // The three bits form an index from 0 to 7, matching the table's order. Anti-aliasing and
    // depth of field without fog give 1 + 4 = 5, "anti-aliasing and depth of field"; all off gives
    // 0, the null entry.
    plan.firstPass = FirstPassNames[(settings.fxaa ? 1 : 0) | (fogModelOf(settings.fogType) != 0 ? 2 : 0) |
                                    (settings.depthOfField ? 4 : 0)];
    plan.maskOnly = settings.displayMode == EDisplayMode::GodRayMask;
    // The mask is needed as input for the rays and also when it is itself the image shown, so
    // showing it works with god rays switched off. The later effects are then cleared.
    plan.godRayMask = settings.godRays || plan.maskOnly;
    plan.godRays = settings.godRays && !plan.maskOnly;
    plan.lensFlare = settings.lensFlare && !plan.maskOnly;
    plan.toneMappingCurve = toneMappingLoaded;
    plan.celShading = settings.celShading && !plan.maskOnly;
    return plan;
}

// The pointers refer to string literals when the plan comes from planPostChain, so the list may
// outlive the plan. With every effect on it holds 16 names; with all off, four: vignette, the two
// bloom passes and the last composing step.
std::vector<const char*> PostChainPlan::passNames() const
{
    std::vector<const char*> names;
    if (depthOfFieldBlur)
    {
        names.insert(names.end(),
                     {"depth of field downsample", "depth of field horizontal blur", "depth of field vertical blur"});
    }
    if (firstPass != nullptr)
    {
        names.push_back(firstPass);
    }
    if (godRayMask)
    {
        names.push_back("god-ray mask");
    }
    if (!maskOnly)
    {
        if (godRays)
        {
            // One entry per round, since each opens its own scope under the same name.
            names.insert(names.end(), {"god rays", "god rays", "god rays"});
        }
        names.insert(names.end(), {"vignette", "bloom bright parts", "bloom glow"});
        if (lensFlare)
        {
            names.insert(names.end(), {"lens flare source", "lens flare ghosts", "lens flare softening"});
        }
        names.push_back(toneMappingCurve ? "tone mapping" : "composition");
        if (celShading)
        {
            names.push_back("cel shading");
        }
    }
    return names;
}

} // namespace halvorn
