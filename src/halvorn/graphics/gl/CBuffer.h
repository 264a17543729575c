#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace halvorn
{

// Owns one GL buffer of `Element`s bound to `Target`: the vertex buffer (floats on
// GL_ARRAY_BUFFER) and the index buffer (32-bit unsigned on GL_ELEMENT_ARRAY_BUFFER).
// The name is made with the first data: an empty buffer needs no GL context.
template <GLenum Target, typename Element> class CBuffer
{
public:
    // Uploads the data; empty data gives no GL name and a buffer that is not valid.
    CBuffer(const std::vector<Element>& data, GLenum usage);
    // No name and no storage yet, for data set later with setData.
    explicit CBuffer(GLenum usage);
    ~CBuffer();

    CBuffer(const CBuffer&) = delete;
    CBuffer& operator=(const CBuffer&) = delete;
    CBuffer(CBuffer&& other) noexcept;
    CBuffer& operator=(CBuffer&& other) noexcept;

    // Re-specifies the storage with the buffer's usage; valid when GL reported no error.
    void setData(const std::vector<Element>& data);

    // Leaves the buffer bound to its target.
    void bind() const;
    static void unbind();

    bool isValid() const { return m_valid; }
    // Elements of the data last given.
    int getCount() const { return m_count; }
    GLuint getId() const { return m_id; }

    static constexpr GLenum target = Target;

private:
    void release();

    GLuint m_id = 0;
    bool m_valid = false;
    int m_count = 0;
    GLenum m_usage = GL_STATIC_DRAW;
};

using CVertexBuffer = CBuffer<GL_ARRAY_BUFFER, float>;
using CIndexBuffer = CBuffer<GL_ELEMENT_ARRAY_BUFFER, std::uint32_t>;

extern template class CBuffer<GL_ARRAY_BUFFER, float>;
extern template class CBuffer<GL_ELEMENT_ARRAY_BUFFER, std::uint32_t>;

} // namespace halvorn
