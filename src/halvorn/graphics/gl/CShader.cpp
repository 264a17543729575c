/*
 * Compiles GLSL source into a shader object for one pipeline stage. Each compile works on a fresh
 * GL name and swaps it in only on success, so the id and compiled flag always describe the last
 * good shader, while the log describes the latest attempt.
 */
#include "halvorn/graphics/gl/CShader.h"

#include "halvorn/graphics/gl/GlError.h"

#include <utility>

namespace halvorn
{

template <GLenum StageType> CShader<StageType>::CShader(const std::string& source)
{
    compile(source);
}

template <GLenum StageType> CShader<StageType>::~CShader()
{
    if (m_id != 0)
        glDeleteShader(m_id);
}

template <GLenum StageType>
CShader<StageType>::CShader(CShader&& other) noexcept
    : m_infoLog(std::move(other.m_infoLog)), m_id(std::exchange(other.m_id, 0)),
      m_compiled(std::exchange(other.m_compiled, false))
{
}

template <GLenum StageType> CShader<StageType>& CShader<StageType>::operator=(CShader&& other) noexcept
{
    if (this != &other)
    {
        if (m_id != 0)
            glDeleteShader(m_id);
        m_infoLog = std::move(other.m_infoLog);
        m_id = std::exchange(other.m_id, 0);
        m_compiled = std::exchange(other.m_compiled, false);
    }
    return *this;
}

template <GLenum StageType> bool CShader<StageType>::compile(const std::string& source)
{
    m_infoLog.clear();
    const GLuint shader = glCreateShader(StageType);
    if (shader == 0)
        return false;

    const GLchar* text = source.c_str();
    // The null length array makes GL read up to the terminating zero, so the text ends at the
    // first zero byte.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE)
    {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        if (length > 0)
        {
            // The reported length counts the terminating zero, the written one does not: a length
            // of 42 shrinks to 41 characters.
            m_infoLog.resize(static_cast<std::size_t>(length));
            GLsizei written = 0;
            glGetShaderInfoLog(shader, length, &written, m_infoLog.data());
            m_infoLog.resize(static_cast<std::size_t>(written));
        }
        glDeleteShader(shader);
        return false;
    }

    if (m_id != 0)
        glDeleteShader(m_id);
    m_id = shader;
    m_compiled = true;
    drainGlErrors();
    return true;
}

// The member bodies live in this file, so a further stage needs an instantiation here and its
// extern twin in the header.
template class CShader<GL_VERTEX_SHADER>;
template class CShader<GL_TESS_CONTROL_SHADER>;
template class CShader<GL_TESS_EVALUATION_SHADER>;
template class CShader<GL_GEOMETRY_SHADER>;
template class CShader<GL_FRAGMENT_SHADER>;

} // namespace halvorn
