#pragma once

#include "halvorn/graphics/gl/CShader.h"

#include <epoxy/gl.h>
#include <glm/fwd.hpp>

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace halvorn
{

/// Owns one linked GL program built from up to five stages (tessellation and geometry
/// optional). The stages stay owned by the caller. Uniform locations are cached per name,
/// misses included, until the next successful link. Uniforms are set on this program
/// whichever program is current; making it current is the GL state cache's business
/// (CGlState::useProgram).
class CShaderProgram
{
public:
    /// Links at once; the object exists (inert) whether or not linking succeeded.
    CShaderProgram(const CVertexShader* vertex, const CTessControlShader* tessControl,
                   const CTessEvaluationShader* tessEvaluation, const CGeometryShader* geometry,
                   const CFragmentShader* fragment);
    ~CShaderProgram();

    CShaderProgram(const CShaderProgram&) = delete;
    CShaderProgram& operator=(const CShaderProgram&) = delete;
    /// Takes over the other's GL program, which is left empty.
    CShaderProgram(CShaderProgram&& other) noexcept;
    /// Deletes this program's GL program and takes over the other's.
    CShaderProgram& operator=(CShaderProgram&& other) noexcept;

    /// A failure keeps the program linked earlier, if any, and the linker's log.
    bool link(const CVertexShader* vertex, const CTessControlShader* tessControl,
              const CTessEvaluationShader* tessEvaluation, const CGeometryShader* geometry,
              const CFragmentShader* fragment);

    /// False, with GL state untouched, when the program has no active uniform of that name.
    /// The current program stays as it was.
    bool setUniform(std::string_view name, const glm::mat4& value);
    /// A `vec2` uniform; as the mat4 form.
    bool setUniform(std::string_view name, const glm::vec2& value);
    /// A `vec3` uniform; as the mat4 form.
    bool setUniform(std::string_view name, const glm::vec3& value);
    /// A `vec4` uniform; as the mat4 form.
    bool setUniform(std::string_view name, const glm::vec4& value);
    /// An `int` uniform, or a sampler's texture unit; as the mat4 form.
    bool setUniform(std::string_view name, int value);
    /// A `float` uniform; as the mat4 form.
    bool setUniform(std::string_view name, float value);

    /// Whether a link has succeeded: only then does the program draw.
    bool isLinked() const { return m_linked; }
    /// The GL program's name (0 for a moved-from program).
    GLuint getId() const { return m_id; }
    /// The log of the last failed link.
    const std::string& getInfoLog() const { return m_infoLog; }

private:
    GLint getLocation(std::string_view name);
    void release();

    /// Keys are views of m_names, whose elements never move; lookups by view cost no allocation.
    std::unordered_map<std::string_view, GLint> m_locations;
    std::deque<std::string> m_names;
    std::string m_infoLog;
    GLuint m_id = 0;
    bool m_linked = false;
};

} // namespace halvorn
