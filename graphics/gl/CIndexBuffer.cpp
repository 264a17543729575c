/*
 * Uploads 32-bit indices once at construction and then holds the GL name until destruction or a
 * move.
 */
#include "graphics/gl/CIndexBuffer.h"

#include "graphics/gl/GlError.h"

#include <string>
#include <utility>

CIndexBuffer::CIndexBuffer(const std::vector<std::uint32_t>& indices, GLenum usage)
{
    if (indices.empty())
        return;
    m_count = static_cast<int>(indices.size());
    glGenBuffers(1, &m_id);
    // The element buffer binding belongs to the bound vertex array, so constructing this while one
    // is bound replaces that array's index buffer, and the unbind below then leaves it with none.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_id);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    std::string error;
    m_valid = !checkGlError(error);
}

CIndexBuffer::~CIndexBuffer()
{
    if (m_id != 0)
        glDeleteBuffers(1, &m_id);
}

// Taking the name and leaving 0 behind means only one of the two objects deletes it.
CIndexBuffer::CIndexBuffer(CIndexBuffer&& other) noexcept
    : m_id(std::exchange(other.m_id, 0)), m_valid(std::exchange(other.m_valid, false)),
      m_count(std::exchange(other.m_count, 0))
{
}

CIndexBuffer& CIndexBuffer::operator=(CIndexBuffer&& other) noexcept
{
    if (this != &other)
    {
        // The name held so far is deleted first, since overwriting it would leak the buffer.
        if (m_id != 0)
            glDeleteBuffers(1, &m_id);
        m_id = std::exchange(other.m_id, 0);
        m_valid = std::exchange(other.m_valid, false);
        m_count = std::exchange(other.m_count, 0);
    }
    return *this;
}

void CIndexBuffer::bind() const
{
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_id);
}

void CIndexBuffer::unbind()
{
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}
