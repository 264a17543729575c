#pragma once

namespace halvorn
{

// The ways of the software rasteriser the engine is tuned on (Mesa's llvmpipe) that the
// engine works around, each named once here with the workaround and what was measured
// (Filament keeps its driver bugs in one table the same way). The code that applies a
// workaround reads its entry there: driverQuirk(EDriverQuirk::...).applied, and a figure
// it needs from the entry. Each is applied on every driver: none costs another driver
// anything that was measured, and the golden frames are drawn with all of them.
enum class EDriverQuirk
{
    WorkWaitsForFlush,
    DepthClearKeepsStencil,
    ClearWritesEverySample,
    DiscardDelaysDepthTest,
    FramebufferStartCost,
    UniformBranchesRunAnyway,
    PowerIsLogAndExponential,
    ImplicitLevelNeedsDerivatives,
    Count
};

struct DriverQuirk
{
    EDriverQuirk quirk;
    // What the rasteriser does.
    const char* behaviour;
    // What the engine does about it, and where.
    const char* workaround;
    // Why: the measurement that decided it (demo world unless said otherwise).
    const char* measured;
    bool applied;
    // A figure the workaround needs, where it has one.
    int amount;
};

// Every quirk, in the order of EDriverQuirk.
constexpr DriverQuirk DriverQuirks[] = {
    {EDriverQuirk::WorkWaitsForFlush,
     "starts on a framebuffer's work only when it is flushed (the next framebuffer bind or the swap), "
     "so its threads idle while a pass is recorded",
     "the geometry pass and the forward renderer flush once after their first `amount` objects "
     "(handOverFirstObjects, SceneObjectDrawing)",
     "geometry pass, fifteen cores: effects off 19.8 -> 19.1 ms, every effect on 29.1 -> 27.9 ms; forward "
     "6.1 -> 4.8 ms; a second flush gave nothing, flushing every 128 objects was slower",
     true, 4},
    {EDriverQuirk::DepthClearKeepsStencil,
     "clearing the depth of a depth-stencil buffer alone keeps every sample's stencil bits: a read and a "
     "write per sample instead of a fill",
     "the window is cleared with its stencil (CGlState::clearColorDepthStencil)",
     "deferred display 2.2 -> 1.5 ms on six cores (1.4 -> 1.1 on fifteen)", true, 0},
    {EDriverQuirk::ClearWritesEverySample,
     "a clear of the 4x multisampled window writes all four samples of every pixel",
     "the deferred display clears the window only when it had nothing to draw over all of it "
     "(CDeferredRenderer::displayPass)",
     "a third of the display pass: 1.5 -> 1.06 ms on six cores", true, 0},
    {EDriverQuirk::DiscardDelaysDepthTest,
     "a discard anywhere in a fragment shader makes it test and write depth after shading",
     "materials without cut-outs draw with an OPAQUE variant without the alpha test in the geometry and "
     "shadow passes (loadSurfacePrograms, SceneObjectDrawing)",
     "effects off, fifteen cores: shadow passes 20.2 -> 18.8 ms, geometry pass 19.0 -> 18.5 ms", true, 0},
    {EDriverQuirk::FramebufferStartCost,
     "pays a fixed start-up for every framebuffer it is given, however little is drawn into it",
     "a point light's cube is drawn as one layered framebuffer whenever the faces it keeps are empty "
     "(CShadowPass::drawCubeLayered)",
     "twelve single-face framebuffers 5.2-6.3 ms at load 4-7, one layered cube per light 3.0-4.4 ms", true,
     0},
    {EDriverQuirk::UniformBranchesRunAnyway,
     "runs both sides of a branch on a uniform for every pixel",
     "point lights that cast no shadow draw with a NO_SHADOW variant without the cube taps "
     "(CLightPass::initPointLights)",
     "light buffer 7.7 -> 7.2 ms, effects off", true, 0},
    {EDriverQuirk::PowerIsLogAndExponential,
     "computes pow as a logarithm and an exponential for every pixel",
     "the specular lobe's 32nd power by five squarings (data/shader/include/lighting.glsl)",
     "effects off, fifteen cores, five rounds: 19.4 -> 19.0 ms", true, 0},
    {EDriverQuirk::ImplicitLevelNeedsDerivatives,
     "computes derivatives for an implicit level of detail even of a texture without mipmaps",
     "the display copy and the shadow taps sample level 0 with textureLod (data/shader/display_pass.frag, "
     "data/shader/deferred/directional_light_pass.frag)",
     "display copy, effects off, fifteen cores: 20.3 -> 19.8 ms", true, 0},
};

constexpr bool quirksInOrder()
{
    constexpr int count = static_cast<int>(sizeof(DriverQuirks) / sizeof(DriverQuirks[0]));
    if (count != static_cast<int>(EDriverQuirk::Count))
    {
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        if (static_cast<int>(DriverQuirks[i].quirk) != i)
        {
            return false;
        }
    }
    return true;
}
static_assert(quirksInOrder(), "one entry per quirk, in the order of EDriverQuirk");

constexpr const DriverQuirk& driverQuirk(EDriverQuirk quirk)
{
    return DriverQuirks[static_cast<int>(quirk)];
}

} // namespace halvorn
