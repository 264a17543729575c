/*
 * Creates a fixed set of junk GL objects once, then binds them again on every leaveIn call. Raster
 * values, scissor, viewport, clear colour and program go through the CGlState passed in, while
 * textures, framebuffer and vertex array are bound with direct GL calls. The context that was
 * current at construction must still be current for leaveIn and for the destructor.
 */
#include "support/CHostileGlState.h"

#include "halvorn/graphics/gl/CGlState.h"

#include <cstdint>

namespace halvorn
{

namespace
{
constexpr std::uint8_t Magenta[4] = {255, 0, 255, 255};
}

CHostileGlState::CHostileGlState()
{
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, Magenta);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenTextures(1, &m_cube);
    glBindTexture(GL_TEXTURE_CUBE_MAP, m_cube);
    // The six face enums are consecutive, so the loop reaches each one; a cube map lacking a face
    // is incomplete and would not sample as magenta.
    for (GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X; face <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z; ++face)
        glTexImage2D(face, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, Magenta);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);

    glGenTextures(1, &m_target);
    glBindTexture(GL_TEXTURE_2D, m_target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, m_target, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // This only reserves a name; the vertex array object itself comes into being when leaveIn
    // first binds it.
    glGenVertexArrays(1, &m_vertexArray);
}

CHostileGlState::~CHostileGlState()
{
    glDeleteVertexArrays(1, &m_vertexArray);
    glDeleteFramebuffers(1, &m_framebuffer);
    glDeleteTextures(1, &m_target);
    glDeleteTextures(1, &m_cube);
    glDeleteTextures(1, &m_texture);
}

void CHostileGlState::leaveIn(CGlState& state) const
{
    RasterState worst;
    worst.depthTest = true;
    worst.depthFunc = GL_NEVER;
    // The depth mask also applies to glClear, so a pass that clears depth before turning writes
    // back on keeps the old depth.
    worst.depthWrite = false;
    // Clockwise fronts with back faces culled: every counter-clockwise front is culled.
    worst.cull = ECullMode::Back;
    worst.frontFace = GL_CW;
    worst.blend = true;
    // With both factors zero, whatever is drawn comes out as zero in colour and alpha.
    worst.blendSource = GL_ZERO;
    worst.blendDestination = GL_ZERO;
    worst.scissorTest = true;
    worst.polygonMode = EPolygonMode::Line;
    state.setRaster(worst);
    state.setScissor(0, 0, 1, 1);
    state.setViewport(0, 0, 1, 1);
    state.setClearColor(glm::vec4(1.0f, 0.0f, 1.0f, 1.0f));
    state.useNoProgram();

    for (GLuint unit = 0; unit < Units; ++unit)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glBindTexture(GL_TEXTURE_CUBE_MAP, m_cube);
    }
    // Unit 7 stays active, so a pass that binds a texture without choosing its unit first changes
    // that one instead of unit 0.
    glActiveTexture(GL_TEXTURE0 + Units - 1);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glBindVertexArray(m_vertexArray);
}

} // namespace halvorn
