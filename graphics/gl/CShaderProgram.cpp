/*
 * Links compiled shader stages into a GL program and sets its uniforms by name. The constructor
 * and link build the program; each setUniform overload goes through useLocation, which looks the
 * name up in a cache and makes the program current first, since glUniform calls write to the
 * current program. A file-wide variable records which program is current, so use skips redundant
 * switches; a direct glUseProgram elsewhere would make it wrong.
 */
#include "graphics/gl/CShaderProgram.h"

#include "graphics/gl/GlError.h"

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace
{
// Mirrors GL's current program, as every switch goes through CShaderProgram.
GLuint s_currentProgram = 0;

// A null stage counts as compiled because the geometry and tessellation stages are optional.
template <typename Shader> bool givenStageCompiled(const Shader* shader)
{
    return shader == nullptr || shader->isCompiled();
}

template <typename Shader> void attachIfGiven(GLuint program, const Shader* shader)
{
    if (shader)
        glAttachShader(program, shader->getId());
}
} // namespace

CShaderProgram::CShaderProgram(const CVertexShader* vertex, const CTessControlShader* tessControl,
                               const CTessEvaluationShader* tessEvaluation, const CGeometryShader* geometry,
                               const CFragmentShader* fragment)
{
    link(vertex, tessControl, tessEvaluation, geometry, fragment);
}

CShaderProgram::~CShaderProgram()
{
    if (!m_linked)
        return;
    // Forget the program as current, so that a later program (or a program of a later
    // context) that gets the same name is still made current.
    if (s_currentProgram == m_id)
    {
        // Unbinding first lets glDeleteProgram free the program at once; one still in use would
        // only be flagged.
        glUseProgram(0);
        s_currentProgram = 0;
    }
    glDeleteProgram(m_id);
}

GLuint CShaderProgram::getCurrentProgram()
{
    return s_currentProgram;
}

// Builds and checks the new program before replacing m_id, so a failed relink leaves the old
// program and its cached locations usable. The vertex and fragment stages are required.
bool CShaderProgram::link(const CVertexShader* vertex, const CTessControlShader* tessControl,
                          const CTessEvaluationShader* tessEvaluation, const CGeometryShader* geometry,
                          const CFragmentShader* fragment)
{
    if (!vertex || !fragment || !vertex->isCompiled() || !fragment->isCompiled() ||
        !givenStageCompiled(tessControl) || !givenStageCompiled(tessEvaluation) ||
        !givenStageCompiled(geometry))
        return false;

    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex->getId());
    glAttachShader(program, fragment->getId());
    attachIfGiven(program, geometry);
    attachIfGiven(program, tessControl);
    attachIfGiven(program, tessEvaluation);
    glLinkProgram(program);

    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE)
    {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        if (length > 0)
        {
            // GL's length counts the terminating null but written does not: for a 10-character log
            // they are 11 and 10, so the second resize drops the null.
            m_infoLog.resize(static_cast<std::size_t>(length));
            GLsizei written = 0;
            glGetProgramInfoLog(program, length, &written, m_infoLog.data());
            m_infoLog.resize(static_cast<std::size_t>(written));
        }
        glDeleteProgram(program);
        return false;
    }

    // A current program is only flagged for deletion and keeps its name until GL stops
    // using it, so the current-program mirror stays true.
    if (m_linked)
        glDeleteProgram(m_id);
    m_id = program;
    m_linked = true;
    // Locations belong to one linked program, so they are looked up afresh after a relink. The map
    // is cleared first because its keys view strings held in m_names.
    m_locations.clear();
    m_names.clear();
    drainGlErrors();
    return true;
}

void CShaderProgram::use() const
{
    if (s_currentProgram != m_id)
    {
        glUseProgram(m_id);
        s_currentProgram = m_id;
    }
}

// Asks GL once per name. A result of -1 is cached too, so an absent uniform costs no further query
// until the next successful link.
GLint CShaderProgram::getLocation(std::string_view name)
{
    const auto found = m_locations.find(name);
    if (found != m_locations.end())
        return found->second;
    // The map key views this stored copy, not the caller's text, which may be gone later. m_names
    // must therefore keep its elements in place as it grows.
    const std::string& stored = m_names.emplace_back(name);
    const GLint location = m_linked ? glGetUniformLocation(m_id, stored.c_str()) : -1;
    m_locations.emplace(std::string_view(stored), location);
    return location;
}

// An unknown name returns false without switching programs.
bool CShaderProgram::useLocation(std::string_view name, GLint& location)
{
    location = getLocation(name);
    if (location == -1)
        return false;
    use();
    return true;
}

bool CShaderProgram::setUniform(std::string_view name, const glm::mat4& value)
{
    GLint location = -1;
    if (!useLocation(name, location))
        return false;
    // GL_FALSE means no transpose: glm stores matrices by column, as GL expects.
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
    return true;
}

bool CShaderProgram::setUniform(std::string_view name, const glm::vec2& value)
{
    GLint location = -1;
    if (!useLocation(name, location))
        return false;
    glUniform2f(location, value.x, value.y);
    return true;
}

bool CShaderProgram::setUniform(std::string_view name, const glm::vec3& value)
{
    GLint location = -1;
    if (!useLocation(name, location))
        return false;
    glUniform3f(location, value.x, value.y, value.z);
    return true;
}

bool CShaderProgram::setUniform(std::string_view name, const glm::vec4& value)
{
    GLint location = -1;
    if (!useLocation(name, location))
        return false;
    glUniform4f(location, value.x, value.y, value.z, value.w);
    return true;
}

bool CShaderProgram::setUniform(std::string_view name, int value)
{
    GLint location = -1;
    if (!useLocation(name, location))
        return false;
    glUniform1i(location, value);
    return true;
}

bool CShaderProgram::setUniform(std::string_view name, float value)
{
    GLint location = -1;
    if (!useLocation(name, location))
        return false;
    glUniform1f(location, value);
    return true;
}
