/*
 * Measures the GPU time of each pass and tells an observer when passes begin and end. CTimedPass
 * brackets a pass, calling begin in its constructor and end in its destructor. begin takes the
 * next free query and notes its pass; the following startFrame reads the used queries back, sums
 * them by pass and frees them for reuse. Timing and observing keep separate state, so either works
 * without the other.
 */
#include "halvorn/graphics/CDeferredPassTimer.h"

#include "halvorn/graphics/IFramePassObserver.h"
#include "halvorn/graphics/gl/CGlState.h"

namespace halvorn
{

const char* deferredPassName(EDeferredPass pass)
{
    switch (pass)
    {
    case EDeferredPass::Geometry:
        return "geometry";
    case EDeferredPass::ShadowMap:
        return "shadow map";
    case EDeferredPass::ShadowCube:
        return "shadow cube";
    case EDeferredPass::PointLight:
        return "point light";
    case EDeferredPass::DirectionalLight:
        return "directional light";
    case EDeferredPass::Illumination:
        return "illumination";
    case EDeferredPass::PostProcess:
        return "post-processing";
    case EDeferredPass::Display:
        return "display";
    default:
        return "deferred";
    }
}
#include "halvorn/graphics/IFramePassObserver.h"

CDeferredPassTimer::~CDeferredPassTimer()
{
    // The queries are generated together, so the first id speaks for all of them; 0 means none
    // were made.
    if (m_queries[0] != 0)
    {
        glDeleteQueries(MaxQueries, m_queries.data());
    }
}

void CDeferredPassTimer::setEnabled(bool enabled)
{
    if (enabled && m_queries[0] == 0)
    {
        glGenQueries(MaxQueries, m_queries.data());
    }
    m_enabled = enabled;
    m_used = 0;
    m_times.fill(0.0);
}

void CDeferredPassTimer::startFrame()
{
    if (!m_enabled)
    {
        return;
    }
    if (m_used > 0)
    {
        m_times.fill(0.0);
    }
    for (int i = 0; i < m_used; ++i)
    {
        GLuint64 nanoseconds = 0;
        glGetQueryObjectui64v(m_queries[i], GL_QUERY_RESULT, &nanoseconds);
        // Nanoseconds become milliseconds: 2,500,000 ns adds 2.5 to its pass.
        m_times[static_cast<int>(m_passes[i])] += static_cast<double>(nanoseconds) * 1e-6;
    }
    m_used = 0;
}

void CDeferredPassTimer::begin(EDeferredPass pass)
{
    if (m_observer != nullptr && m_observedPass == EDeferredPass::Count)
    {
        m_observedPass = pass;
        m_observer->onPassBegin(pass);
    }
    // GL allows one active GL_TIME_ELAPSED query at a time, so a pass begun while another is being
    // timed gets none.
    if (!m_enabled || m_open || m_used == MaxQueries)
    {
        return;
    }
    m_passes[m_used] = pass;
    glBeginQuery(GL_TIME_ELAPSED, m_queries[m_used++]);
    m_open = true;
}

void CDeferredPassTimer::end()
{
    if (m_open)
    {
        glEndQuery(GL_TIME_ELAPSED);
        m_open = false;
    }
    // After the query, so that what the observer does is not timed as the pass.
    if (m_observedPass != EDeferredPass::Count)
    {
        const EDeferredPass pass = m_observedPass;
        m_observedPass = EDeferredPass::Count;
        if (m_observer != nullptr)
        {
            m_observer->onPassEnd(pass);
        }
    }
}

CTimedPass::CTimedPass(CDeferredPassTimer& timer, CGlState& state, EDeferredPass pass)
    : m_timer(timer), m_state(state)
{
    m_timer.begin(pass);
    m_state.beginPass(deferredPassName(pass));
}

CTimedPass::~CTimedPass()
{
    // Reverse order of the constructor: the debug group is closed before the query ends and the
    // observer is told.
    m_state.endPass();
    m_timer.end();
}

} // namespace halvorn
