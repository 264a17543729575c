#pragma once

#include <epoxy/gl.h>

#include <cstdint>

namespace halvorn
{

enum class ECullMode : std::uint8_t
{
    None,
    Back,
    Front
};

enum class EPolygonMode : std::uint8_t
{
    Fill,
    Line
};

// The fixed-function state a pass draws with, stated whole as one value at the pass's
// start (through CGlState::setRaster), so that no pass depends on what another left.
// A default value is a full-screen pass: no depth test, no culling, no blending, depth
// writes on. The with... functions return a changed copy, for writing a state in one
// expression.
struct RasterState
{
    bool depthTest = false;
    GLenum depthFunc = GL_LESS;
    bool depthWrite = true;
    ECullMode cull = ECullMode::None;
    GLenum frontFace = GL_CCW;
    bool blend = false;
    GLenum blendSource = GL_ONE;
    GLenum blendDestination = GL_ZERO;
    bool scissorTest = false;
    EPolygonMode polygonMode = EPolygonMode::Fill;

    constexpr RasterState withDepth(GLenum func, bool write) const
    {
        RasterState state = *this;
        state.depthTest = true;
        state.depthFunc = func;
        state.depthWrite = write;
        return state;
    }
    constexpr RasterState withCull(ECullMode mode) const
    {
        RasterState state = *this;
        state.cull = mode;
        return state;
    }
    constexpr RasterState withBlend(GLenum source, GLenum destination) const
    {
        RasterState state = *this;
        state.blend = true;
        state.blendSource = source;
        state.blendDestination = destination;
        return state;
    }
    constexpr RasterState withScissor(bool on) const
    {
        RasterState state = *this;
        state.scissorTest = on;
        return state;
    }
    constexpr RasterState withPolygonMode(EPolygonMode mode) const
    {
        RasterState state = *this;
        state.polygonMode = mode;
        return state;
    }

    constexpr bool operator==(const RasterState& other) const
    {
        return depthTest == other.depthTest && depthFunc == other.depthFunc &&
               depthWrite == other.depthWrite && cull == other.cull && frontFace == other.frontFace &&
               blend == other.blend && blendSource == other.blendSource &&
               blendDestination == other.blendDestination && scissorTest == other.scissorTest &&
               polygonMode == other.polygonMode;
    }
    constexpr bool operator!=(const RasterState& other) const { return !(*this == other); }
};

// Solid scene geometry: depth-tested and written, back faces culled.
constexpr RasterState SolidGeometryRaster = RasterState().withDepth(GL_LESS, true).withCull(ECullMode::Back);
// Every pixel of the target once, as it is: the full-screen passes.
constexpr RasterState ScreenPassRaster = RasterState();

} // namespace halvorn
