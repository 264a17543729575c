/*
 * Draws the coloured triangles collected in an overlay canvas over the finished frame, in one draw
 * call. The constructor loads the program and creates the vertex objects; each draw uploads the
 * canvas anew, sets up blending and attributes, and afterwards puts back the polygon mode and face
 * culling it found.
 */
#include "graphics/COverlayRenderer.h"

#include "graphics/COverlayCanvas.h"
#include "graphics/OverlayProgram.h"
#include "graphics/gl/CShaderProgram.h"
#include "graphics/gl/CVertexArray.h"
#include "graphics/gl/CVertexBuffer.h"
#include "graphics/gl/UniformNames.h"

#include <cstdint>

namespace
{
constexpr const char* ProgramPath = "data/shader/shader_display_hud.ini";

constexpr GLuint PositionAttribute = 0;
constexpr GLuint ColourAttribute = 1;

// Position and colour are interleaved in one buffer. The offset counts from the start of a vertex
// in bytes, so the colour at float 2 begins at byte 8. The vertex array and buffer must be bound
// before this call, as GL records the buffer bound at that moment.
void enableAttribute(GLuint location, int components, int firstFloat)
{
    constexpr GLsizei stride = COverlayCanvas::FloatsPerVertex * sizeof(float);
    glVertexAttribPointer(
        location, components, GL_FLOAT, GL_FALSE, stride,
        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(firstFloat * sizeof(float))));
    glEnableVertexAttribArray(location);
}
} // namespace

COverlayRenderer::COverlayRenderer(IResourceManager* resources)
{
    // Without resources the program stays null, and draw then does nothing.
    if (resources != nullptr)
    {
        m_program = loadOverlayProgram(resources, ProgramPath);
    }
    m_vertexArray = std::make_unique<CVertexArray>();
    // The stream hint fits data that is replaced at every draw.
    m_vertices = std::make_unique<CVertexBuffer>(GL_STREAM_DRAW);
}

COverlayRenderer::~COverlayRenderer() = default;

void COverlayRenderer::draw(const COverlayCanvas& canvas)
{
    // Returning here, before any GL call, leaves the state untouched when there is nothing to
    // draw.
    if (m_program == nullptr || canvas.isEmpty() || canvas.getWidth() <= 0 || canvas.getHeight() <= 0)
    {
        return;
    }
    // Shapes are filled and two-sided whatever the scene's passes left: wireframe drawing
    // and face culling are set aside for this draw and given back after it.
    GLint polygonMode[2] = {GL_FILL, GL_FILL};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    const GLboolean culling = glIsEnabled(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, canvas.getWidth(), canvas.getHeight());
    // Shapes cover the scene whatever its depth, and later triangles cover earlier ones.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // A shape with alpha 0.25 contributes a quarter of its colour and keeps three quarters of what
    // lies beneath.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    m_vertexArray->bind();
    m_vertices->setData(canvas.getVertices());
    m_vertices->bind();
    enableAttribute(PositionAttribute, 2, 0);
    enableAttribute(ColourAttribute, 4, 2);

    m_program->use();
    // The canvas size goes to the shader along with the vertices and equals the viewport set
    // above.
    m_program->setUniform(UniformScreenWidth, static_cast<float>(canvas.getWidth()));
    m_program->setUniform(UniformScreenHeight, static_cast<float>(canvas.getHeight()));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(canvas.getVertexCount()));

    glDisableVertexAttribArray(PositionAttribute);
    glDisableVertexAttribArray(ColourAttribute);
    CVertexBuffer::unbind();
    CVertexArray::unbind();
    // Blending is left off and the depth test on, whatever they were before; only polygon mode and
    // culling are restored from saved values.
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygonMode[0]));
    if (culling == GL_TRUE)
    {
        glEnable(GL_CULL_FACE);
    }
}
