/*
 * Builds a GL framebuffer attachment by attachment and deletes it with its owner. Each attach call
 * follows one path: bind, generating the name if needed, attach the image, store a shared pointer
 * under the attachment point, then refresh the draw buffers and unbind. The stored pointers keep
 * the images alive and are also the list that resize walks.
 */
#include "halvorn/graphics/gl/CFrameBuffer.h"

#include "halvorn/graphics/gl/CRenderBuffer.h"
#include "halvorn/graphics/gl/CTexture.h"

#include <algorithm>
#include <utility>

namespace halvorn
{

namespace
{
bool isColourAttachment(GLenum attachment)
{
    return attachment != GL_DEPTH_ATTACHMENT && attachment != GL_STENCIL_ATTACHMENT &&
           attachment != GL_DEPTH_STENCIL_ATTACHMENT;
}
} // namespace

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
    // `m_valid` stands for having a name, so an empty or moved-from framebuffer makes no GL call
    // here.
    if (m_valid)
        glDeleteFramebuffers(1, &m_id);
    m_valid = false;
    m_id = 0;
    m_textures.clear();
    m_renderBuffers.clear();
    m_drawBuffers.clear();
}

void CFrameBuffer::bindForAttaching()
{
    if (!m_valid)
    {
        glGenFramebuffers(1, &m_id);
        m_valid = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_id);
}

void CFrameBuffer::finishAttaching(GLenum attachment)
{
    // Attaching again at the same point must not add a second entry: glDrawBuffers rejects a list
    // that names a colour attachment twice.
    if (isColourAttachment(attachment) &&
        std::find(m_drawBuffers.begin(), m_drawBuffers.end(), attachment) == m_drawBuffers.end())
        m_drawBuffers.push_back(attachment);
    // Draw buffers are the framebuffer's own state: set here, they hold for every bind.
    if (m_drawBuffers.empty())
    {
        // A new framebuffer draws to and reads from colour attachment 0; with nothing attached
        // there, a depth-only one could be judged incomplete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }
    else
    {
        // Position in the list decides which shader output lands where: if attachment 1 was added
        // before attachment 0, output 0 goes to attachment 1.
        glDrawBuffers(static_cast<GLsizei>(m_drawBuffers.size()), m_drawBuffers.data());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void CFrameBuffer::attachTexture(const std::shared_ptr<CTexture>& texture, GLenum attachment)
{
    if (!texture)
        return;
    bindForAttaching();
    glFramebufferTexture(GL_FRAMEBUFFER, attachment, texture->getId(), 0);
    m_textures[attachment] = texture;
    finishAttaching(attachment);
}

void CFrameBuffer::attachCubeFace(const std::shared_ptr<CTexture>& cube, int face, GLenum attachment)
{
    if (!cube || face < 0 || face > 5)
        return;
    bindForAttaching();
    // The six face constants are consecutive, so face 3 selects negative y.
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment,
                           static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), cube->getId(), 0);
    // One entry per attachment point: attaching another face at the same point replaces the former
    // one.
    m_textures[attachment] = cube;
    finishAttaching(attachment);
}

void CFrameBuffer::attachRenderBuffer(const std::shared_ptr<CRenderBuffer>& buffer, GLenum attachment)
{
    if (!buffer)
        return;
    bindForAttaching();
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer->getId());
    m_renderBuffers[attachment] = buffer;
    finishAttaching(attachment);
}

void CFrameBuffer::resize(int width, int height)
{
    // Textures are not attached again, so this relies on their keeping the same GL name when
    // resized.
    for (auto& [attachment, texture] : m_textures)
        texture->resize(width, height);
    for (auto& [attachment, buffer] : m_renderBuffers)
    {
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
}

void CFrameBuffer::copyDepthTo(const CFrameBuffer& target, int x0, int y0, int x1, int y1) const
{
    bind(GL_READ_FRAMEBUFFER);
    target.bind(GL_DRAW_FRAMEBUFFER);
    // Source and destination rectangles are equal, so nothing is scaled; GL accepts only
    // GL_NEAREST for depth.
    glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    unbind(GL_READ_FRAMEBUFFER);
}

void CFrameBuffer::unbind(GLenum target)
{
    glBindFramebuffer(target, 0);
}

void CFrameBuffer::unbind()
{
    // GL_FRAMEBUFFER covers both the drawing and the reading binding.
    unbind(GL_FRAMEBUFFER);
}

} // namespace halvorn
