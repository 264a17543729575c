#pragma once

#include <epoxy/gl.h>

#include <vector>

// Owns one GL_ARRAY_BUFFER of 32-bit floats.
class CVertexBuffer
{
public:
    // Uploads the data; empty data gives no GL name and a buffer that is not valid.
    CVertexBuffer(const std::vector<float>& data, GLenum usage);
    // A name without storage, for data set later with setData.
    explicit CVertexBuffer(GLenum usage);
    ~CVertexBuffer();

    CVertexBuffer(const CVertexBuffer&) = delete;
    CVertexBuffer& operator=(const CVertexBuffer&) = delete;
    CVertexBuffer(CVertexBuffer&& other) noexcept;
    CVertexBuffer& operator=(CVertexBuffer&& other) noexcept;

    // Re-specifies the storage with the buffer's usage. The count keeps the value
    // given at construction.
    void setData(const std::vector<float>& data);

    void bind() const;
    static void unbind();

    bool isValid() const { return m_valid; }
    int getCount() const { return m_count; }
    GLuint getId() const { return m_id; }

private:
    GLuint m_id = 0;
    bool m_valid = false;
    int m_count = 0;
    GLenum m_usage = GL_STATIC_DRAW;
};
