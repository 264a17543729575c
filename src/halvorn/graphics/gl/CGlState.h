#pragma once

#include "halvorn/graphics/gl/RasterState.h"

#include <epoxy/gl.h>
#include <glm/vec4.hpp>

#include <array>
#include <vector>

namespace halvorn
{

class CShaderProgram;

// The one owner of a GL context's pipeline state: every pass sets the program, raster
// state, viewport, scissor box and clear colour it needs through this cache, which calls
// GL only when a value changes. Nothing is assumed at first: the first setting of each
// value reaches GL. Code that changes these values behind the cache's back must call
// invalidate() afterwards.
//
// It also names the pass that is drawing, for the driver's debug messages: in debug builds
// a KHR_debug callback logs driver errors with that name.
class CGlState
{
public:
    // Needs a current GL context; installs the debug-message callback in debug builds.
    CGlState();
    ~CGlState();
    CGlState(const CGlState&) = delete;
    CGlState& operator=(const CGlState&) = delete;

    void setRaster(const RasterState& state);
    void setViewport(int x, int y, int width, int height);
    void setScissor(int x, int y, int width, int height);
    void setClearColor(const glm::vec4& color);
    // Clears the bound framebuffer to `color`, depth 1 and stencil 0. Meant for the
    // window, whose depth shares each word with a stencil buffer nothing draws into, which
    // is cleared along (EDriverQuirk::DepthClearKeepsStencil).
    void clearColorDepthStencil(const glm::vec4& color);
    void useProgram(const CShaderProgram& program);
    // No program current (glUseProgram(0)).
    void useNoProgram();

    // Forgets every value, so that the next setting of each reaches GL again.
    void invalidate();

    // The wireframe switch of the graphics system: passes that draw scene objects draw
    // them as lines while it is on (sceneRaster); screen-space passes stay filled.
    void setWireframe(bool on) { m_wireframe = on; }
    bool isWireframe() const { return m_wireframe; }
    // `state` with the polygon mode the wireframe switch asks of scene geometry.
    RasterState sceneRaster(const RasterState& state) const;

    // Marks the start and end of a pass: a debug group in debug builds and the name that
    // driver errors are logged with. `name` must stay valid until endPass (string
    // literals do).
    void beginPass(const char* name);
    void endPass();
    // The innermost pass begun and not yet ended; "no pass" outside any.
    const char* getPass() const;

    // What the cache believes GL holds; for tests.
    const RasterState& getRaster() const { return m_raster; }
    GLuint getProgram() const { return m_program.value; }

private:
    void applyRaster(const RasterState& state, bool all);

    RasterState m_raster;
    bool m_rasterKnown = false;
    // Cull face and blend function are kept apart from their enables: turning culling or
    // blending off and on again leaves them as they were.
    GLenum m_cullFace = GL_BACK;
    GLenum m_blendSource = GL_ONE;
    GLenum m_blendDestination = GL_ZERO;

    // A value as GL holds it, once it is known.
    template <typename T> struct Cached
    {
        T value{};
        bool known = false;
    };
    using Box = std::array<int, 4>;
    // Stores `value` and returns true when GL must be told, that is when it differs from
    // the cached value or none is known.
    template <typename T> static bool takeNew(Cached<T>& cached, const T& value);

    Cached<GLuint> m_program;
    Cached<Box> m_viewport;
    Cached<Box> m_scissor;
    Cached<glm::vec4> m_clearColor;

    bool m_wireframe = false;
    // Passes may nest (a light's shadow pass inside the light pass); the last is current.
    std::vector<const char*> m_passes;
    bool m_debugOutput = false;
};

// Begins a pass on construction and ends it on destruction.
class CGlPass
{
public:
    CGlPass(CGlState& state, const char* name) : m_state(state) { m_state.beginPass(name); }
    ~CGlPass() { m_state.endPass(); }
    CGlPass(const CGlPass&) = delete;
    CGlPass& operator=(const CGlPass&) = delete;

private:
    CGlState& m_state;
};

} // namespace halvorn
