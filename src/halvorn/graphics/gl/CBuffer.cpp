/*
 * Owns a single GL buffer name through upload, binding, move and deletion. The first upload
 * generates the name and later ones reuse it; a move hands it over and leaves zero behind, so two
 * owners never delete the same name.
 */
#include "halvorn/graphics/gl/CBuffer.h"

#include "halvorn/graphics/gl/GlError.h"

#include <string>
#include <utility>

namespace halvorn
{

template <GLenum Target, typename Element>
CBuffer<Target, Element>::CBuffer(const std::vector<Element>& data, GLenum usage) : m_usage(usage)
{
    if (!data.empty())
        setData(data);
}

template <GLenum Target, typename Element> CBuffer<Target, Element>::CBuffer(GLenum usage) : m_usage(usage) {}

template <GLenum Target, typename Element> CBuffer<Target, Element>::~CBuffer()
{
    release();
}

template <GLenum Target, typename Element>
CBuffer<Target, Element>::CBuffer(CBuffer&& other) noexcept
    : m_id(std::exchange(other.m_id, 0)), m_valid(std::exchange(other.m_valid, false)),
      m_count(std::exchange(other.m_count, 0)), m_usage(other.m_usage)
{
}

template <GLenum Target, typename Element>
CBuffer<Target, Element>& CBuffer<Target, Element>::operator=(CBuffer&& other) noexcept
{
    if (this != &other)
    {
        // The old name must go before it is overwritten, or it would leak; the self-assignment
        // test keeps this from deleting the name being moved.
        release();
        m_id = std::exchange(other.m_id, 0);
        m_valid = std::exchange(other.m_valid, false);
        m_count = std::exchange(other.m_count, 0);
        m_usage = other.m_usage;
    }
    return *this;
}

template <GLenum Target, typename Element> void CBuffer<Target, Element>::release()
{
    if (m_id != 0)
        glDeleteBuffers(1, &m_id);
    m_id = 0;
    m_valid = false;
}

template <GLenum Target, typename Element>
void CBuffer<Target, Element>::setData(const std::vector<Element>& data)
{
    if (m_id == 0)
        glGenBuffers(1, &m_id);
    glBindBuffer(Target, m_id);
    // Empty data gives a store of size zero and keeps the name.
    glBufferData(Target, static_cast<GLsizeiptr>(data.size() * sizeof(Element)),
                 data.empty() ? nullptr : data.data(), m_usage);
    // The index buffer binding is part of the bound vertex array object, so uploading indices
    // while one is bound detaches its index buffer.
    glBindBuffer(Target, 0);
    m_count = static_cast<int>(data.size());
    std::string error;
    m_valid = !checkGlError(error);
}

template <GLenum Target, typename Element> void CBuffer<Target, Element>::bind() const
{
    glBindBuffer(Target, m_id);
}

template <GLenum Target, typename Element> void CBuffer<Target, Element>::unbind()
{
    glBindBuffer(Target, 0);
}

// Members are defined in this file, so another element type needs its own instantiation here to
// link.
template class CBuffer<GL_ARRAY_BUFFER, float>;
template class CBuffer<GL_ELEMENT_ARRAY_BUFFER, std::uint32_t>;

} // namespace halvorn
