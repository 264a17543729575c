/*
 * Manages a render buffer name through its whole life: create() drops the old name and allocates
 * storage under a new one, resize() goes through create() when the size differs, and moves hand
 * the name over. m_valid decides whether there is a name to delete.
 */
#include "halvorn/graphics/gl/CRenderBuffer.h"

#include <utility>

namespace halvorn
{

CRenderBuffer::~CRenderBuffer()
{
    release();
}

// Name and valid flag leave the source together, so its destructor deletes nothing; format and
// size are merely copied.
CRenderBuffer::CRenderBuffer(CRenderBuffer&& other) noexcept
    : m_id(std::exchange(other.m_id, 0)), m_internalFormat(other.m_internalFormat), m_width(other.m_width),
      m_height(other.m_height), m_valid(std::exchange(other.m_valid, false))
{
}

CRenderBuffer& CRenderBuffer::operator=(CRenderBuffer&& other) noexcept
{
    if (this != &other)
    {
        release();
        m_id = std::exchange(other.m_id, 0);
        m_internalFormat = other.m_internalFormat;
        m_width = other.m_width;
        m_height = other.m_height;
        m_valid = std::exchange(other.m_valid, false);
    }
    return *this;
}

void CRenderBuffer::release()
{
    if (m_valid)
        glDeleteRenderbuffers(1, &m_id);
    m_valid = false;
    m_id = 0;
}

bool CRenderBuffer::create(int width, int height, GLenum internalFormat)
{
    release();
    glGenRenderbuffers(1, &m_id);
    glBindRenderbuffer(GL_RENDERBUFFER, m_id);
    glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
    m_internalFormat = internalFormat;
    m_width = width;
    m_height = height;
    m_valid = true;
    return true;
}

bool CRenderBuffer::resize(int width, int height)
{
    if (width == m_width && height == m_height)
        return false;
    return create(width, height, m_internalFormat);
}

} // namespace halvorn
