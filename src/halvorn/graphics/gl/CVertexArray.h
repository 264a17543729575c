#pragma once

#include <epoxy/gl.h>

namespace halvorn
{

// Owns one GL vertex array object. An empty one (no name, needs no GL context) becomes
// one by create().
class CVertexArray
{
public:
    CVertexArray() = default;
    ~CVertexArray();

    CVertexArray(const CVertexArray&) = delete;
    CVertexArray& operator=(const CVertexArray&) = delete;
    CVertexArray(CVertexArray&& other) noexcept;
    CVertexArray& operator=(CVertexArray&& other) noexcept;

    // A new name, in place of any earlier one.
    void create();
    void bind() const;
    static void unbind();

    GLuint getId() const { return m_id; }

private:
    GLuint m_id = 0;
};

} // namespace halvorn
