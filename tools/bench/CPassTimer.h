#pragma once

#include <epoxy/gl.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace halvorn
{

// GPU time per pass of a renderer that has no timing hooks of its own.
//
// Every pass of the deferred renderer draws into a framebuffer of its own, so a pass
// boundary is a framebuffer bind. While installed, the timer hooks libepoxy's
// glBindFramebuffer pointer and issues a glQueryCounter(GL_TIMESTAMP) just before each
// bind reaches the driver; the interval between two timestamps belongs to the
// framebuffer bound in between. Framebuffers are named after the textures attached to
// them (the attachment entry points are hooked too, also while the renderer is being
// built), and textures are named by the caller from the renderer's public getters.
//
// On a software rasteriser the timestamp is taken when the rasteriser threads reach it,
// so an interval covers what the GPU would do plus whatever the driver made it wait
// for (vertex work and binning on the calling thread). The intervals tile the frame:
// their sum is the frame's GPU time up to the buffer swap.
class CPassTimer
{
public:
    CPassTimer() = default;
    ~CPassTimer();
    CPassTimer(const CPassTimer&) = delete;
    CPassTimer& operator=(const CPassTimer&) = delete;

    // Learns which textures go into which framebuffer; install before the renderer is
    // built, and keep while timing, since some passes attach per frame.
    bool watchAttachments();
    // Times framebuffer binds from now on.
    bool startTiming();
    void stopAll();

    void nameTexture(GLuint texture, const std::string& pass);

    // Bracket the renderer's draw; collect after the swap, when the results are due.
    void beginFrame();
    void endFrame();
    // `postPasses` names the post-processing passes in the order they drew (each binds
    // its target once); their intervals are also reported one by one as "post: name".
    void collectFrame(const std::vector<std::string>& postPasses);

    // Milliseconds per frame of each pass, one entry per collected frame.
    const std::map<std::string, std::vector<double>>& getSamples() const { return m_samples; }
    void clearSamples() { m_samples.clear(); }

private:
    struct Mark
    {
        GLuint query;
        GLuint framebuffer;
    };

    static void bindFramebufferProbe(GLenum target, GLuint framebuffer);
    static void framebufferTextureProbe(GLenum target, GLenum attachment, GLuint texture, GLint level);
    static void framebufferTexture2DProbe(GLenum target, GLenum attachment, GLenum textureTarget,
                                          GLuint texture, GLint level);

    void mark(GLuint framebuffer);
    void noteAttachment(GLenum attachment, GLuint texture);
    GLuint boundDrawFramebuffer() const;
    std::string passOf(GLuint framebuffer, bool lastOfFrame) const;

    static inline CPassTimer* s_active = nullptr;

    bool m_watching = false;
    bool m_timing = false;
    std::vector<GLuint> m_queryPool;
    std::vector<Mark> m_marks;
    std::unordered_map<GLuint, std::map<GLenum, GLuint>> m_attachments;
    std::unordered_map<GLuint, std::string> m_textureNames;
    std::map<std::string, std::vector<double>> m_samples;

    PFNGLBINDFRAMEBUFFERPROC m_bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTUREPROC m_framebufferTexture = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC m_framebufferTexture2D = nullptr;
};

} // namespace halvorn
