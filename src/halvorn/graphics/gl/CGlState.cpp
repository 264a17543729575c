/*
 * Remembers the raster, viewport, scissor, clear colour and program state last sent to GL and
 * issues calls only for what differs. The copy holds only while such changes go through this
 * object; after other code has touched the context, invalidate makes the next request of each kind
 * go out again. Pass names form a stack around the work, and in debug builds driver errors are
 * logged under the innermost name.
 */
#include "halvorn/graphics/gl/CGlState.h"

#include "halvorn/base/Log.h"
#include "halvorn/graphics/gl/CShaderProgram.h"
#include "halvorn/graphics/gl/DriverQuirks.h"

#include <set>
#include <string>

namespace halvorn
{

namespace
{
constexpr const char* LogSource = "gl";
constexpr const char* NoPass = "no pass";
// A driver error raised every frame would fill the log: each distinct message is logged
// once, and no more than this many in all.
constexpr std::size_t MaxDebugMessages = 64;

void enable(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

// `None` gives GL_BACK as well, so the result means something only while culling is on.
GLenum cullFaceOf(ECullMode mode)
{
    return mode == ECullMode::Front ? GL_FRONT : GL_BACK;
}

#ifndef NDEBUG
// What the callback needs besides the state: the messages logged so far.
struct DebugLog
{
    std::set<std::string> logged;
    bool capped = false;
};

DebugLog& debugLog()
{
    // One log for the whole process: several states share the set of messages and its limit.
    static DebugLog log;
    return log;
}

const char* errorTypeName(GLenum type)
{
    return type == GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR ? "undefined behaviour" : "driver error";
}

// Errors of GL calls only: the shader compiler's messages reach the log with the file and
// line they name (CGraphicsResourceManager).
void GLAPIENTRY onDebugMessage(GLenum source, GLenum type, GLuint /*id*/, GLenum /*severity*/, GLsizei length,
                               const GLchar* message, const void* user)
{
    if (source != GL_DEBUG_SOURCE_API ||
        (type != GL_DEBUG_TYPE_ERROR && type != GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR))
        return;
    const auto* state = static_cast<const CGlState*>(user);
    std::string text = std::string(errorTypeName(type)) + " in pass \"" + state->getPass() + "\": ";
    text.append(message, length >= 0 ? static_cast<std::size_t>(length) : std::string(message).size());
    // Trimmed before the lookup, so that messages differing only in trailing blanks count as one.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    DebugLog& log = debugLog();
    // The text includes the pass name, so the same error raised in two passes takes two of the 64
    // places.
    if (log.logged.count(text) != 0)
        return;
    if (log.logged.size() >= MaxDebugMessages)
    {
        if (!log.capped)
            logMessage(LogSource, "further driver errors are not logged");
        log.capped = true;
        return;
    }
    log.logged.insert(text);
    logMessage(LogSource, text);
}
#endif
} // namespace

CGlState::CGlState()
{
    m_passes.reserve(8);
#ifndef NDEBUG
    // Synchronous, so that the callback runs inside the call that failed, while the pass
    // that made it is still the current one.
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    // GL keeps `this` for the callback, so the object must stay at its address until the
    // destructor withdraws it.
    glDebugMessageCallback(&onDebugMessage, this);
    m_debugOutput = true;
#endif
}

CGlState::~CGlState()
{
#ifndef NDEBUG
    // Another state of the same context may have taken the callback over since.
    void* user = nullptr;
    glGetPointerv(GL_DEBUG_CALLBACK_USER_PARAM, &user);
    if (m_debugOutput && user == this)
        glDebugMessageCallback(nullptr, nullptr);
#endif
}

// Records the value before GL has it, so a caller must issue the call whenever this returns true.
// An unknown entry counts as new even when the values match.
template <typename T> bool CGlState::takeNew(Cached<T>& cached, const T& value)
{
    if (cached.known && cached.value == value)
        return false;
    cached.value = value;
    cached.known = true;
    return true;
}

void CGlState::applyRaster(const RasterState& state, bool all)
{
    // A reference, not a copy: `m_raster` may be assigned only after the last comparison, or every
    // difference would vanish.
    const RasterState& was = m_raster;
    if (all || state.depthTest != was.depthTest)
        enable(GL_DEPTH_TEST, state.depthTest);
    if (all || state.depthFunc != was.depthFunc)
        glDepthFunc(state.depthFunc);
    if (all || state.depthWrite != was.depthWrite)
        glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);

    const bool culls = state.cull != ECullMode::None;
    // Going from Back to None and to Back again costs a disable and an enable, but no glCullFace,
    // since `m_cullFace` still holds what GL has.
    if (all || culls != (was.cull != ECullMode::None))
        enable(GL_CULL_FACE, culls);
    // Set in full once even while culling is off, so that GL holds the face kept here.
    if (all || (culls && cullFaceOf(state.cull) != m_cullFace))
    {
        m_cullFace = culls ? cullFaceOf(state.cull) : m_cullFace;
        glCullFace(m_cullFace);
    }
    if (all || state.frontFace != was.frontFace)
        glFrontFace(state.frontFace);

    if (all || state.blend != was.blend)
        enable(GL_BLEND, state.blend);
    // Compared with the factors last sent rather than with `was`: a state with blending off may
    // carry factors that never reached GL, and comparing with those could skip a needed call.
    if (all ||
        (state.blend && (state.blendSource != m_blendSource || state.blendDestination != m_blendDestination)))
    {
        if (state.blend)
        {
            m_blendSource = state.blendSource;
            m_blendDestination = state.blendDestination;
        }
        glBlendFunc(m_blendSource, m_blendDestination);
    }

    if (all || state.scissorTest != was.scissorTest)
        enable(GL_SCISSOR_TEST, state.scissorTest);
    if (all || state.polygonMode != was.polygonMode)
        glPolygonMode(GL_FRONT_AND_BACK, state.polygonMode == EPolygonMode::Line ? GL_LINE : GL_FILL);
    m_raster = state;
}

void CGlState::setRaster(const RasterState& state)
{
    // With nothing known about GL's state, each setting is sent without comparison.
    if (!m_rasterKnown)
    {
        applyRaster(state, true);
        m_rasterKnown = true;
        return;
    }
    if (state != m_raster)
        applyRaster(state, false);
}

void CGlState::setViewport(int x, int y, int width, int height)
{
    if (takeNew(m_viewport, {x, y, width, height}))
        glViewport(x, y, width, height);
}

void CGlState::setScissor(int x, int y, int width, int height)
{
    if (takeNew(m_scissor, {x, y, width, height}))
        glScissor(x, y, width, height);
}

void CGlState::setClearColor(const glm::vec4& color)
{
    if (takeNew(m_clearColor, color))
        glClearColor(color.r, color.g, color.b, color.a);
}

void CGlState::clearColorDepthStencil(const glm::vec4& color)
{
    setClearColor(color);
    // Stencil is cleared only where the quirk applies; elsewhere its contents stay, so callers
    // cannot count on a cleared stencil.
    const bool stencil = driverQuirk(EDriverQuirk::DepthClearKeepsStencil).applied;
    // glClear obeys the scissor test and the write masks: with depth writes off the depth would
    // stay, so the raster state has to be set beforehand.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (stencil ? GL_STENCIL_BUFFER_BIT : 0));
}

void CGlState::useProgram(const CShaderProgram& program)
{
    if (takeNew(m_program, program.getId()))
        glUseProgram(program.getId());
}

void CGlState::useNoProgram()
{
    if (takeNew(m_program, 0u))
        glUseProgram(0);
}

void CGlState::invalidate()
{
    // The old values remain but are no longer trusted. The pass stack is left alone, so this may
    // be called inside a pass.
    m_rasterKnown = false;
    m_program.known = false;
    m_viewport.known = false;
    m_scissor.known = false;
    m_clearColor.known = false;
}

RasterState CGlState::sceneRaster(const RasterState& state) const
{
    // Overrides the polygon mode `state` came with; nothing reaches GL until the result is given
    // to setRaster.
    return state.withPolygonMode(m_wireframe ? EPolygonMode::Line : EPolygonMode::Fill);
}

void CGlState::beginPass(const char* name)
{
    // Only the pointer is stored, so the name must outlive the pass; a string literal does.
    m_passes.push_back(name);
#ifndef NDEBUG
    glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, -1, name);
#endif
}

void CGlState::endPass()
{
    // A surplus call is ignored, which also keeps glPopDebugGroup from underflowing GL's group
    // stack.
    if (m_passes.empty())
        return;
    m_passes.pop_back();
#ifndef NDEBUG
    glPopDebugGroup();
#endif
}

const char* CGlState::getPass() const
{
    return m_passes.empty() ? NoPass : m_passes.back();
}

} // namespace halvorn
