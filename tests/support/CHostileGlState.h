#pragma once

#include <epoxy/gl.h>

namespace halvorn
{

class CGlState;

// The worst a previous pass could leave behind, for tests that a pass draws the same
// after anything: through the state cache every raster value opposite to what a pass
// would want (depth test NEVER without writes, counter-clockwise faces culled,
// blending to zero, a one-pixel scissor box and viewport, lines), a junk clear colour and
// no program; and, as other passes leave them, a junk framebuffer, vertex array and a
// magenta texture on every unit, in both 2D and cube-map slots.
class CHostileGlState
{
public:
    // Needs a current GL context.
    CHostileGlState();
    ~CHostileGlState();
    CHostileGlState(const CHostileGlState&) = delete;
    CHostileGlState& operator=(const CHostileGlState&) = delete;

    void leaveIn(CGlState& state) const;

    static constexpr int Units = 8;

private:
    GLuint m_texture = 0;
    GLuint m_cube = 0;
    GLuint m_framebuffer = 0;
    GLuint m_target = 0;
    GLuint m_vertexArray = 0;
};

} // namespace halvorn
