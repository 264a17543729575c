#pragma once

#include <epoxy/gl.h>

namespace halvorn
{

// Owns one GL render buffer name.
class CRenderBuffer
{
public:
    CRenderBuffer() = default;
    ~CRenderBuffer();

    CRenderBuffer(const CRenderBuffer&) = delete;
    CRenderBuffer& operator=(const CRenderBuffer&) = delete;
    CRenderBuffer(CRenderBuffer&& other) noexcept;
    CRenderBuffer& operator=(CRenderBuffer&& other) noexcept;

    // Replaces any earlier name with a new one holding storage of this size; the
    // render buffer stays bound. Always true.
    bool create(int width, int height, GLenum internalFormat);
    // False when the size is unchanged; otherwise re-creates with the stored format
    // (a new GL name, so attachments must be renewed) and returns true.
    bool resize(int width, int height);

    GLuint getId() const { return m_id; }
    GLenum getInternalFormat() const { return m_internalFormat; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    bool isValid() const { return m_valid; }

private:
    void release();

    GLuint m_id = 0;
    GLenum m_internalFormat = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_valid = false;
};

} // namespace halvorn
