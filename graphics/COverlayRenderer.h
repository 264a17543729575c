#pragma once

#include <memory>

class COverlayCanvas;
class CShaderProgram;
class CVertexArray;
class CVertexBuffer;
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

    // Sets the viewport to the canvas size. Leaves blending off, depth testing on, no
    // vertex array bound, and the polygon mode and face culling as it found them.
    void draw(const COverlayCanvas& canvas);

    bool hasProgram() const { return m_program != nullptr; }

private:
    std::unique_ptr<CShaderProgram> m_program;
    std::unique_ptr<CVertexArray> m_vertexArray;
    std::unique_ptr<CVertexBuffer> m_vertices;
};
