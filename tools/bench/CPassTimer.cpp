/*
 * Measures GPU time per render pass by placing a timestamp query before each draw framebuffer bind
 * and charging the time between two stamps to the framebuffer bound in between. Hooked attachment
 * calls record which textures each framebuffer holds, and the names given to those textures become
 * pass names when a frame is collected. A frame runs through beginFrame(), the binds, endFrame()
 * and collectFrame(), in that order. The hooks reach the timer through one static pointer.
 */
#include "tools/bench/CPassTimer.h"

#include "tools/bench/GlEntryHook.h"

namespace halvorn
{

namespace
{
constexpr const char* DisplayPass = "display";
constexpr const char* UnnamedPass = "other";
constexpr const char* PostPass = "post-processing";
} // namespace

CPassTimer::~CPassTimer()
{
    stopAll();
    if (!m_queryPool.empty())
        glDeleteQueries(static_cast<GLsizei>(m_queryPool.size()), m_queryPool.data());
}

bool CPassTimer::watchAttachments()
{
    m_framebufferTexture = realGlEntry<PFNGLFRAMEBUFFERTEXTUREPROC>("glFramebufferTexture");
    m_framebufferTexture2D = realGlEntry<PFNGLFRAMEBUFFERTEXTURE2DPROC>("glFramebufferTexture2D");
    // Both entry points must be found before either is replaced, so failure leaves no
    // half-installed hook.
    if (m_framebufferTexture == nullptr || m_framebufferTexture2D == nullptr)
        return false;
    s_active = this;
    epoxy_glFramebufferTexture = &framebufferTextureProbe;
    epoxy_glFramebufferTexture2D = &framebufferTexture2DProbe;
    m_watching = true;
    return true;
}

bool CPassTimer::startTiming()
{
    m_bindFramebuffer = realGlEntry<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
    if (m_bindFramebuffer == nullptr)
        return false;
    s_active = this;
    epoxy_glBindFramebuffer = &bindFramebufferProbe;
    m_timing = true;
    return true;
}

void CPassTimer::stopAll()
{
    // The pointers go back before s_active is cleared, because the probes use it without a null
    // check.
    if (m_timing)
        epoxy_glBindFramebuffer = m_bindFramebuffer;
    if (m_watching)
    {
        epoxy_glFramebufferTexture = m_framebufferTexture;
        epoxy_glFramebufferTexture2D = m_framebufferTexture2D;
    }
    m_timing = false;
    m_watching = false;
    if (s_active == this)
        s_active = nullptr;
}

void CPassTimer::nameTexture(GLuint texture, const std::string& pass)
{
    m_textureNames[texture] = pass;
}

void CPassTimer::bindFramebufferProbe(GLenum target, GLuint framebuffer)
{
    CPassTimer* timer = s_active;
    // A read-only binding does not change where the following draws go.
    if (target != GL_READ_FRAMEBUFFER)
        timer->mark(framebuffer);
    timer->m_bindFramebuffer(target, framebuffer);
}

void CPassTimer::framebufferTextureProbe(GLenum target, GLenum attachment, GLuint texture, GLint level)
{
    CPassTimer* timer = s_active;
    timer->noteAttachment(attachment, texture);
    timer->m_framebufferTexture(target, attachment, texture, level);
}

void CPassTimer::framebufferTexture2DProbe(GLenum target, GLenum attachment, GLenum textureTarget,
                                           GLuint texture, GLint level)
{
    CPassTimer* timer = s_active;
    timer->noteAttachment(attachment, texture);
    timer->m_framebufferTexture2D(target, attachment, textureTarget, texture, level);
}

void CPassTimer::noteAttachment(GLenum attachment, GLuint texture)
{
    // The attachment calls name only a target, so the framebuffer has to be read from the current
    // binding. A later attachment to the same point replaces the earlier one.
    m_attachments[boundDrawFramebuffer()][attachment] = texture;
}

GLuint CPassTimer::boundDrawFramebuffer() const
{
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    return static_cast<GLuint>(bound);
}

void CPassTimer::mark(GLuint framebuffer)
{
    // Mark i uses query i of the pool. Clearing the marks therefore frees the queries for reuse,
    // and the pool grows only when more marks are pending than ever before.
    if (m_marks.size() == m_queryPool.size())
    {
        GLuint query = 0;
        glGenQueries(1, &query);
        m_queryPool.push_back(query);
    }
    const GLuint query = m_queryPool[m_marks.size()];
    glQueryCounter(query, GL_TIMESTAMP);
    m_marks.push_back({query, framebuffer});
}

void CPassTimer::beginFrame()
{
    // Drops marks left by binds outside the frame, and any frame not yet collected.
    m_marks.clear();
    mark(boundDrawFramebuffer());
}

void CPassTimer::endFrame()
{
    // Closes the last interval; the framebuffer stored with this mark is not used for naming.
    mark(boundDrawFramebuffer());
}

std::string CPassTimer::passOf(GLuint framebuffer, bool lastOfFrame) const
{
    if (framebuffer == 0)
        return lastOfFrame ? DisplayPass : UnnamedPass;
    const auto found = m_attachments.find(framebuffer);
    if (found == m_attachments.end())
        return UnnamedPass;
    // The map is ordered by attachment enum, so a named colour texture is found before a named
    // depth texture.
    for (const auto& [attachment, texture] : found->second)
    {
        const auto name = m_textureNames.find(texture);
        if (name != m_textureNames.end())
            return name->second;
    }
    return UnnamedPass;
}

void CPassTimer::collectFrame(const std::vector<std::string>& postPasses)
{
    if (m_marks.size() < 2)
        return;
    std::map<std::string, double> frame;
    std::size_t postIndex = 0;
    GLuint64 previous = 0;
    // Asking for GL_QUERY_RESULT waits until the stamp is available, which could stall if done
    // before the frame is finished.
    glGetQueryObjectui64v(m_marks.front().query, GL_QUERY_RESULT, &previous);
    for (std::size_t i = 1; i < m_marks.size(); ++i)
    {
        GLuint64 stamp = 0;
        glGetQueryObjectui64v(m_marks[i].query, GL_QUERY_RESULT, &stamp);
        const bool last = i + 1 == m_marks.size();
        // Stamps are unsigned nanoseconds; the comparison keeps a backward step from wrapping into
        // a huge value. Stamps of 1000000 and 3500000 give 2.5 ms.
        const double milliseconds = stamp > previous ? static_cast<double>(stamp - previous) * 1e-6 : 0.0;
        const std::string pass = passOf(m_marks[i - 1].framebuffer, last);
        frame[pass] += milliseconds;
        // These intervals are also part of the post-processing total, so adding up all entries
        // would count them twice.
        if (pass == PostPass && postIndex < postPasses.size())
            frame["post: " + postPasses[postIndex++]] += milliseconds;
        previous = stamp;
    }
    // Intervals of the same pass were summed first, so a pass bound twice adds one sample.
    for (const auto& [pass, milliseconds] : frame)
        m_samples[pass].push_back(milliseconds);
    m_marks.clear();
}

} // namespace halvorn
