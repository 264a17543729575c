#pragma once

#include "halvorn/graphics/gl/CBuffer.h"

#include <memory>

namespace halvorn
{

class CGlState;
class COverlayCanvas;
class CShaderProgram;
class CVertexArray;
class IResourceManager;

// Draws an overlay canvas over the finished frame in the default framebuffer: one
// blended draw of every shape, without depth testing.
class COverlayRenderer
{
public:
    // Loads the overlay program; without it (logged once) nothing is drawn.
    explicit COverlayRenderer(IResourceManager* resources);
    ~COverlayRenderer();
    COverlayRenderer(const COverlayRenderer&) = delete;
    COverlayRenderer& operator=(const COverlayRenderer&) = delete;

    // Into the default framebuffer with a viewport of the canvas size: filled, two-sided
    // and blended whatever the frame left, set through `state`. Leaves no vertex array
    // bound.
    void draw(CGlState& state, const COverlayCanvas& canvas);

    bool hasProgram() const { return m_program != nullptr; }

private:
    std::unique_ptr<CShaderProgram> m_program;
    std::unique_ptr<CVertexArray> m_vertexArray;
    std::unique_ptr<CVertexBuffer> m_vertices;
};

} // namespace halvorn
