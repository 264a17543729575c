/*
 * Each function that drops or replaces a name deletes it only when it is not 0, so an empty object
 * makes no GL call when destroyed.
 */
#include "halvorn/graphics/gl/CVertexArray.h"

#include <utility>

namespace halvorn
{

void CVertexArray::create()
{
    if (m_id != 0)
        glDeleteVertexArrays(1, &m_id);
    glGenVertexArrays(1, &m_id);
}

CVertexArray::~CVertexArray()
{
    if (m_id != 0)
        glDeleteVertexArrays(1, &m_id);
}

CVertexArray::CVertexArray(CVertexArray&& other) noexcept : m_id(std::exchange(other.m_id, 0)) {}

CVertexArray& CVertexArray::operator=(CVertexArray&& other) noexcept
{
    if (this != &other)
    {
        if (m_id != 0)
            glDeleteVertexArrays(1, &m_id);
        // The source is left with 0, so its destructor cannot delete the name taken over here.
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void CVertexArray::bind() const
{
    glBindVertexArray(m_id);
}

void CVertexArray::unbind()
{
    glBindVertexArray(0);
}

} // namespace halvorn
