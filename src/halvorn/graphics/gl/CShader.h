#pragma once

#include <epoxy/gl.h>

#include <string>

namespace halvorn
{

// Owns one compiled GL shader of the stage given as template argument. A failed
// compile keeps the shader compiled earlier, if any, and the driver's log.
template <GLenum StageType> class CShader
{
public:
    // Compiles at once; the caller checks isCompiled().
    explicit CShader(const std::string& source);
    ~CShader();

    CShader(const CShader&) = delete;
    CShader& operator=(const CShader&) = delete;
    CShader(CShader&& other) noexcept;
    CShader& operator=(CShader&& other) noexcept;

    bool compile(const std::string& source);

    bool isCompiled() const { return m_compiled; }
    GLuint getId() const { return m_id; }
    // The log of the last failed compile; empty after a success.
    const std::string& getInfoLog() const { return m_infoLog; }

    static constexpr GLenum stageType = StageType;

private:
    std::string m_infoLog;
    GLuint m_id = 0;
    bool m_compiled = false;
};

using CVertexShader = CShader<GL_VERTEX_SHADER>;
using CTessControlShader = CShader<GL_TESS_CONTROL_SHADER>;
using CTessEvaluationShader = CShader<GL_TESS_EVALUATION_SHADER>;
using CGeometryShader = CShader<GL_GEOMETRY_SHADER>;
using CFragmentShader = CShader<GL_FRAGMENT_SHADER>;

extern template class CShader<GL_VERTEX_SHADER>;
extern template class CShader<GL_TESS_CONTROL_SHADER>;
extern template class CShader<GL_TESS_EVALUATION_SHADER>;
extern template class CShader<GL_GEOMETRY_SHADER>;
extern template class CShader<GL_FRAGMENT_SHADER>;

} // namespace halvorn
