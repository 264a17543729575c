#pragma once

#include <epoxy/gl.h>

#include <unordered_map>

namespace halvorn
{

// The floor of a frame: the same draws into the same targets, with the same raster state
// and vertex work, but with a fragment stage that only writes a constant. What a pass
// takes beyond that is what its fragment shader costs.
//
// While installed, every program the engine makes current is swapped for a twin linked
// from the program's own vertex stage and a trivial fragment stage. The twin's uniforms
// start as copies of the real program's, and every later uniform call is redirected to
// the twin's location of the same name (uniforms only the real fragment stage reads
// have none and are dropped). Nothing in the engine knows.
class CTrivialShading
{
public:
    CTrivialShading() = default;
    ~CTrivialShading();
    CTrivialShading(const CTrivialShading&) = delete;
    CTrivialShading& operator=(const CTrivialShading&) = delete;

    bool install();
    // Makes the real program current again, so that the engine's mirror of the current
    // program matches GL once more.
    void remove();

private:
    struct Twin
    {
        GLuint program = 0;
        // Location in the real program -> location in the twin.
        std::unordered_map<GLint, GLint> locations;
    };

    static void useProgramProbe(GLuint program);
    template <auto& Entry, typename Function> friend struct TwinUniformEntry;
    template <auto& Entry, typename Function> friend struct TwinProgramUniformEntry;

    const Twin* twinOf(GLuint program);
    bool buildTwin(GLuint program, Twin& twin);
    GLint translate(GLint location) const;
    // For a uniform set on `program`: its twin and the twin's location, or the program
    // itself and the same location while it has no twin.
    GLint translate(GLuint program, GLint location, GLuint& target) const;

    static inline CTrivialShading* s_active = nullptr;

    bool m_installed = false;
    GLuint m_fragment = 0;
    GLuint m_current = 0;
    const Twin* m_currentTwin = nullptr;
    std::unordered_map<GLuint, Twin> m_twins;
    PFNGLUSEPROGRAMPROC m_useProgram = nullptr;
};

} // namespace halvorn
