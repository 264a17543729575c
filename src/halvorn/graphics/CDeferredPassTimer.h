#pragma once

#include <epoxy/gl.h>

#include <array>

namespace halvorn
{

class CGlState;
class IFramePassObserver;

// The parts of a deferred frame that GPU timing tells apart.
enum class EDeferredPass
{
    Geometry,
    ShadowMap,
    ShadowCube,
    PointLight,
    DirectionalLight,
    Illumination,
    PostProcess,
    Display,
    Count
};
constexpr int DeferredPassCount = static_cast<int>(EDeferredPass::Count);

// The name a pass goes by in GL debug groups and driver error messages.
const char* deferredPassName(EDeferredPass pass);

// GPU milliseconds per pass of one frame; a pass that runs once per light sums them.
using DeferredPassTimes = std::array<double, DeferredPassCount>;

// Owns the GL_TIME_ELAPSED queries of one frame; the frame's passes take them in turn.
// Off by default: then every call is a no-op and no query exists. An observer, when set,
// is told of every pass's begin and end whether timing is on or not.
class CDeferredPassTimer
{
public:
    CDeferredPassTimer() = default;
    ~CDeferredPassTimer();
    CDeferredPassTimer(const CDeferredPassTimer&) = delete;
    CDeferredPassTimer& operator=(const CDeferredPassTimer&) = delete;

    void setEnabled(bool enabled);
    void setObserver(IFramePassObserver* observer) { m_observer = observer; }
    // Reads the previous frame's queries (waiting for them if need be) and starts anew.
    void startFrame();
    void begin(EDeferredPass pass);
    void end();
    const DeferredPassTimes& getTimes() const { return m_times; }

private:
    // More passes than this in one frame (many lights) go untimed.
    static constexpr int MaxQueries = 64;
    std::array<GLuint, MaxQueries> m_queries{};
    std::array<EDeferredPass, MaxQueries> m_passes{};
    DeferredPassTimes m_times{};
    IFramePassObserver* m_observer = nullptr;
    EDeferredPass m_observedPass = EDeferredPass::Count;
    int m_used = 0;
    bool m_enabled = false;
    bool m_open = false;
};

// One pass of a deferred frame from construction to destruction: timed by the timer and
// named to the GL state.
class CTimedPass
{
public:
    CTimedPass(CDeferredPassTimer& timer, CGlState& state, EDeferredPass pass);
    ~CTimedPass();
    CTimedPass(const CTimedPass&) = delete;
    CTimedPass& operator=(const CTimedPass&) = delete;

private:
    CDeferredPassTimer& m_timer;
    CGlState& m_state;
};

} // namespace halvorn
