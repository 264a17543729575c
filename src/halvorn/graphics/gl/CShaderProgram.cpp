/*
 * Links compiled stages into a GL program and sets its uniforms by name. link() builds a separate
 * program and replaces the old one only on success, clearing the location cache at that moment
 * because locations belong to one link. Every setUniform() goes through getLocation(), which asks
 * GL once per name and answers from the cache afterwards.
 */
#include "halvorn/graphics/gl/CShaderProgram.h"

#include "halvorn/graphics/gl/GlError.h"

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <utility>

namespace halvorn
{

namespace
{
// A stage left out counts as fine; one that was given must have compiled, or link() gives up
// before creating any GL object.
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
    release();
}

// The map's keys are views into the strings of m_names. Moving the deque hands over its elements
// without relocating them, so the keys stay valid as long as both containers move together.
CShaderProgram::CShaderProgram(CShaderProgram&& other) noexcept
    : m_locations(std::move(other.m_locations)), m_names(std::move(other.m_names)),
      m_infoLog(std::move(other.m_infoLog)), m_id(std::exchange(other.m_id, 0)),
      m_linked(std::exchange(other.m_linked, false))
{
    // A moved-from container may hold anything; clearing both makes sure the source keeps no views
    // into strings that now belong to this object.
    other.m_locations.clear();
    other.m_names.clear();
}

CShaderProgram& CShaderProgram::operator=(CShaderProgram&& other) noexcept
{
    if (this != &other)
    {
        // The old GL program has to go before m_id is overwritten, as nothing else remembers its
        // name.
        release();
        m_locations = std::move(other.m_locations);
        m_names = std::move(other.m_names);
        m_infoLog = std::move(other.m_infoLog);
        m_id = std::exchange(other.m_id, 0);
        m_linked = std::exchange(other.m_linked, false);
        other.m_locations.clear();
        other.m_names.clear();
    }
    return *this;
}

void CShaderProgram::release()
{
    if (m_linked)
        glDeleteProgram(m_id);
    m_linked = false;
    m_id = 0;
}

bool CShaderProgram::link(const CVertexShader* vertex, const CTessControlShader* tessControl,
                          const CTessEvaluationShader* tessEvaluation, const CGeometryShader* geometry,
                          const CFragmentShader* fragment)
{
    if (!vertex || !fragment || !vertex->isCompiled() || !fragment->isCompiled() ||
        !givenStageCompiled(tessControl) || !givenStageCompiled(tessEvaluation) ||
        !givenStageCompiled(geometry))
        return false;

    // Linking happens on a local name, so a failure can delete it while m_id, m_linked and the
    // cached locations go on describing the earlier program.
    const GLuint program = glCreateProgram();
    // The stages are not detached afterwards: a shader its owner deletes is only flagged by GL and
    // lives on until this program is gone.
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
            m_infoLog.resize(static_cast<std::size_t>(length));
            GLsizei written = 0;
            glGetProgramInfoLog(program, length, &written, m_infoLog.data());
            m_infoLog.resize(static_cast<std::size_t>(written));
        }
        glDeleteProgram(program);
        return false;
    }

    // A current program is only flagged for deletion and keeps its name until GL stops
    // using it, so the state cache's record of the current program stays true.
    if (m_linked)
        glDeleteProgram(m_id);
    m_id = program;
    m_linked = true;
    // The same name can have another location in the new program, and a cached miss can now be a
    // hit. The views go before the strings they point into.
    m_locations.clear();
    m_names.clear();
    drainGlErrors();
    return true;
}

GLint CShaderProgram::getLocation(std::string_view name)
{
    const auto found = m_locations.find(name);
    if (found != m_locations.end())
        return found->second;
    // The name is copied first because GL needs a terminated string, which a view does not
    // promise, and because the map key must outlive the caller's argument. A deque never relocates
    // elements on emplace_back, so earlier keys stay valid.
    const std::string& stored = m_names.emplace_back(name);
    // Misses are stored as -1 as well, so asking again for an absent uniform costs a map lookup
    // and no GL call. Without a linked program each name is recorded as a miss until a link
    // succeeds.
    const GLint location = m_linked ? glGetUniformLocation(m_id, stored.c_str()) : -1;
    m_locations.emplace(std::string_view(stored), location);
    return location;
}

bool CShaderProgram::setUniform(std::string_view name, const glm::mat4& value)
{
    const GLint location = getLocation(name);
    if (location == -1)
        return false;
    // GL_FALSE means no transposing: glm stores matrices by column, as GL expects. A true result
    // says that the name was found, not that its GLSL type matched.
    glProgramUniformMatrix4fv(m_id, location, 1, GL_FALSE, glm::value_ptr(value));
    return true;
}

bool CShaderProgram::setUniform(std::string_view name, const glm::vec2& value)
{
    const GLint location = getLocation(name);
    if (location == -1)
        return false;
    glProgramUniform2f(m_id, location, value.x, value.y);
    return true;
}

bool CShaderProgram::setUniform(std::string_view name, const glm::vec3& value)
{
    const GLint location = getLocation(name);
    if (location == -1)
        return false;
    glProgramUniform3f(m_id, location, value.x, value.y, value.z);
    return true;
}

bool CShaderProgram::setUniform(std::string_view name, const glm::vec4& value)
{
    const GLint location = getLocation(name);
    if (location == -1)
        return false;
    glProgramUniform4f(m_id, location, value.x, value.y, value.z, value.w);
    return true;
}

bool CShaderProgram::setUniform(std::string_view name, int value)
{
    const GLint location = getLocation(name);
    if (location == -1)
        return false;
    glProgramUniform1i(m_id, location, value);
    return true;
}

bool CShaderProgram::setUniform(std::string_view name, float value)
{
    const GLint location = getLocation(name);
    if (location == -1)
        return false;
    glProgramUniform1f(m_id, location, value);
    return true;
}

} // namespace halvorn
