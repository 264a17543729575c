/*
 * Turns a canvas's vertices into one blended draw on the default framebuffer. The constructor
 * makes the program, the vertex array and the buffer once; each draw then refills the buffer,
 * describes its layout, gives the program the canvas size and issues a single triangle call. A
 * renderer built without a program stays usable, with draw returning early.
 */
#include "halvorn/graphics/COverlayRenderer.h"

#include "halvorn/graphics/COverlayCanvas.h"
#include "halvorn/graphics/OverlayProgram.h"
#include "halvorn/graphics/gl/CBuffer.h"
#include "halvorn/graphics/gl/CFrameBuffer.h"
#include "halvorn/graphics/gl/CGlState.h"
#include "halvorn/graphics/gl/CShaderProgram.h"
#include "halvorn/graphics/gl/CVertexArray.h"
#include "halvorn/graphics/gl/UniformNames.h"

#include <cstdint>

namespace halvorn
{

namespace
{
constexpr const char* ProgramPath = "data/shader/shader_display_hud.ini";

constexpr GLuint PositionAttribute = 0;
constexpr GLuint ColourAttribute = 1;

// Shapes are filled and two-sided, blended by their alpha, over the finished frame.
constexpr RasterState ShapeRaster = RasterState().withBlend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

void enableAttribute(GLuint location, int components, int firstFloat)
{
    // Position fills floats 0 and 1 of a vertex and colour floats 2 to 5, so with 4-byte floats
    // colour starts at byte 8. The canvas must write its vertices in this same order.
    constexpr GLsizei stride = COverlayCanvas::FloatsPerVertex * sizeof(float);
    glVertexAttribPointer(
        location, components, GL_FLOAT, GL_FALSE, stride,
        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(firstFloat * sizeof(float))));
    glEnableVertexAttribArray(location);
}
} // namespace

COverlayRenderer::COverlayRenderer(IResourceManager* resources)
{
    if (resources != nullptr)
    {
        m_program = loadOverlayProgram(resources, ProgramPath);
    }
    m_vertexArray = std::make_unique<CVertexArray>();
    m_vertexArray->create();
    m_vertices = std::make_unique<CVertexBuffer>(GL_STREAM_DRAW);
}

COverlayRenderer::~COverlayRenderer() = default;

void COverlayRenderer::draw(CGlState& state, const COverlayCanvas& canvas)
{
    // Returning here, before the pass opens, leaves the GL state and the buffer's contents as they
    // were.
    if (m_program == nullptr || canvas.isEmpty() || canvas.getWidth() <= 0 || canvas.getHeight() <= 0)
    {
        return;
    }
    const CGlPass pass(state, "heads-up display");
    CFrameBuffer::unbind(GL_FRAMEBUFFER);
    state.setRaster(ShapeRaster);
    state.setViewport(0, 0, canvas.getWidth(), canvas.getHeight());

    m_vertexArray->bind();
    m_vertices->setData(canvas.getVertices());
    m_vertices->bind();
    // An attribute pointer records the array buffer bound at that moment, so the vertex buffer has
    // to be bound first.
    enableAttribute(PositionAttribute, 2, 0);
    enableAttribute(ColourAttribute, 4, 2);

    state.useProgram(*m_program);
    m_program->setUniform(UniformScreenWidth, static_cast<float>(canvas.getWidth()));
    m_program->setUniform(UniformScreenHeight, static_cast<float>(canvas.getHeight()));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(canvas.getVertexCount()));

    glDisableVertexAttribArray(PositionAttribute);
    glDisableVertexAttribArray(ColourAttribute);
    CVertexBuffer::unbind();
    CVertexArray::unbind();
}

} // namespace halvorn
