/*
 * Declares a move-only handle for a vertex array name; copying is deleted because two copies would
 * both hold the same name.
 */
#pragma once

#include <epoxy/gl.h>

// Owns one GL vertex array object.
class CVertexArray
{
public:
    CVertexArray();
    ~CVertexArray();

    CVertexArray(const CVertexArray&) = delete;
    CVertexArray& operator=(const CVertexArray&) = delete;
    CVertexArray(CVertexArray&& other) noexcept;
    CVertexArray& operator=(CVertexArray&& other) noexcept;

    void bind() const;
    static void unbind();

    GLuint getId() const { return m_id; }

private:
    GLuint m_id = 0;
};
