/*
 * Manages one GL framebuffer name together with shared ownership of the images attached to it.
 * Attaching records colour points in a list, which bind passes on as the draw buffers. A move
 * hands over the name and leaves 0 and an invalid flag behind, so a single object deletes it.
 */
#include "graphics/gl/CFrameBuffer.h"

#include "graphics/gl/CRenderBuffer.h"
#include "graphics/gl/CTexture.h"

#include <algorithm>
#include <utility>

namespace
{
// Depth and stencil points are kept out of the draw buffer list because glDrawBuffers rejects
// them.
bool isColourAttachment(GLenum attachment)
{
    return attachment != GL_DEPTH_ATTACHMENT && attachment != GL_STENCIL_ATTACHMENT &&
           attachment != GL_DEPTH_STENCIL_ATTACHMENT;
}
} // namespace

CFrameBuffer::CFrameBuffer()
{
    glGenFramebuffers(1, &m_id);
    m_valid = true;
}

CFrameBuffer::~CFrameBuffer()
{
    release();
}

CFrameBuffer::CFrameBuffer(CFrameBuffer&& other) noexcept
    : m_drawBuffers(std::move(other.m_drawBuffers)), m_textures(std::move(other.m_textures)),
      m_renderBuffers(std::move(other.m_renderBuffers)), m_id(std::exchange(other.m_id, 0)),
      m_valid(std::exchange(other.m_valid, false))
{
}

CFrameBuffer& CFrameBuffer::operator=(CFrameBuffer&& other) noexcept
{
    if (this != &other)
    {
        // The framebuffer held so far has to be deleted before its name is overwritten, or it
        // would leak. The self-check above keeps a self-move from destroying it.
        release();
        m_drawBuffers = std::move(other.m_drawBuffers);
        m_textures = std::move(other.m_textures);
        m_renderBuffers = std::move(other.m_renderBuffers);
        m_id = std::exchange(other.m_id, 0);
        m_valid = std::exchange(other.m_valid, false);
    }
    return *this;
}

void CFrameBuffer::release()
{
    if (m_valid)
        glDeleteFramebuffers(1, &m_id);
    m_valid = false;
    m_id = 0;
    m_textures.clear();
    m_renderBuffers.clear();
    m_drawBuffers.clear();
}

// Attaching to the same point again must not add a second entry: glDrawBuffers fails on a repeated
// colour attachment.
void CFrameBuffer::noteDrawBuffer(GLenum attachment)
{
    if (isColourAttachment(attachment) &&
        std::find(m_drawBuffers.begin(), m_drawBuffers.end(), attachment) == m_drawBuffers.end())
        m_drawBuffers.push_back(attachment);
}

void CFrameBuffer::attachTexture(const std::shared_ptr<CTexture>& texture, GLenum attachment)
{
    if (!texture)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, m_id);
    // Attaches level 0 as a whole, so a cube map becomes a layered attachment with all six faces.
    glFramebufferTexture(GL_FRAMEBUFFER, attachment, texture->getId(), 0);
    noteDrawBuffer(attachment);
    // Replaces the earlier holder of this point and drops the share in its texture.
    m_textures[attachment] = texture;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void CFrameBuffer::attachRenderBuffer(const std::shared_ptr<CRenderBuffer>& buffer, GLenum attachment)
{
    if (!buffer)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, m_id);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer->getId());
    noteDrawBuffer(attachment);
    m_renderBuffers[attachment] = buffer;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void CFrameBuffer::resize(int width, int height)
{
    for (auto& [attachment, texture] : m_textures)
        texture->resize(width, height);
    for (auto& [attachment, buffer] : m_renderBuffers)
    {
        // A true result means the buffer has a new name, so the framebuffer must be pointed at it
        // again.
        if (!buffer->resize(width, height))
            continue;
        glBindFramebuffer(GL_FRAMEBUFFER, m_id);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer->getId());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

void CFrameBuffer::bind(GLenum target) const
{
    glBindFramebuffer(target, m_id);
    // Draw buffers belong to the draw framebuffer: setting them for a read-only binding
    // would change (and fail on) whatever framebuffer is bound for drawing.
    if (!m_drawBuffers.empty() && target != GL_READ_FRAMEBUFFER)
        glDrawBuffers(static_cast<GLsizei>(m_drawBuffers.size()), m_drawBuffers.data());
}

void CFrameBuffer::unbind(GLenum target)
{
    glBindFramebuffer(target, 0);
}

void CFrameBuffer::unbind()
{
    unbind(GL_FRAMEBUFFER);
}
