#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

// Owns one GL_ELEMENT_ARRAY_BUFFER of 32-bit unsigned indices.
class CIndexBuffer
{
public:
    // Empty indices give no GL name and a buffer that is not valid.
    CIndexBuffer(const std::vector<std::uint32_t>& indices, GLenum usage);
    ~CIndexBuffer();

    CIndexBuffer(const CIndexBuffer&) = delete;
    CIndexBuffer& operator=(const CIndexBuffer&) = delete;
    CIndexBuffer(CIndexBuffer&& other) noexcept;
    CIndexBuffer& operator=(CIndexBuffer&& other) noexcept;

    void bind() const;
    static void unbind();

    bool isValid() const { return m_valid; }
    int getCount() const { return m_count; }
    GLuint getId() const { return m_id; }

private:
    GLuint m_id = 0;
    bool m_valid = false;
    int m_count = 0;
};
