/*
 * Keeps float data in a GL buffer and uploads it through uploadArray(), both at construction and
 * in setData(). The name and the validity are separate: m_id says whether there is something to
 * delete, m_valid whether the last upload succeeded.
 */
#include "graphics/gl/CVertexBuffer.h"

#include "graphics/gl/GlError.h"

#include <string>
#include <utility>

namespace
{
// Replaces the whole storage and leaves no array buffer bound, whatever was bound before.
bool uploadArray(GLuint id, const std::vector<float>& data, GLenum usage)
{
    glBindBuffer(GL_ARRAY_BUFFER, id);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                 data.empty() ? nullptr : data.data(), usage);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    std::string error;
    return !checkGlError(error);
}
} // namespace

CVertexBuffer::CVertexBuffer(const std::vector<float>& data, GLenum usage)
    : m_count(static_cast<int>(data.size())), m_usage(usage)
{
    if (data.empty())
        return;
    glGenBuffers(1, &m_id);
    m_valid = uploadArray(m_id, data, m_usage);
}

CVertexBuffer::CVertexBuffer(GLenum usage) : m_usage(usage)
{
    glGenBuffers(1, &m_id);
}

CVertexBuffer::~CVertexBuffer()
{
    // Tests the name, not m_valid, because a failed upload still leaves a name to delete.
    if (m_id != 0)
        glDeleteBuffers(1, &m_id);
}

CVertexBuffer::CVertexBuffer(CVertexBuffer&& other) noexcept
    : m_id(std::exchange(other.m_id, 0)), m_valid(std::exchange(other.m_valid, false)),
      m_count(std::exchange(other.m_count, 0)), m_usage(other.m_usage)
{
}

CVertexBuffer& CVertexBuffer::operator=(CVertexBuffer&& other) noexcept
{
    if (this != &other)
    {
        if (m_id != 0)
            glDeleteBuffers(1, &m_id);
        m_id = std::exchange(other.m_id, 0);
        m_valid = std::exchange(other.m_valid, false);
        m_count = std::exchange(other.m_count, 0);
        m_usage = other.m_usage;
    }
    return *this;
}

void CVertexBuffer::setData(const std::vector<float>& data)
{
    // A buffer built from empty data, or moved from, gets its name here.
    if (m_id == 0)
        glGenBuffers(1, &m_id);
    m_valid = uploadArray(m_id, data, m_usage);
}

void CVertexBuffer::bind() const
{
    glBindBuffer(GL_ARRAY_BUFFER, m_id);
}

void CVertexBuffer::unbind()
{
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}
