#pragma once

#include "graphics/IRenderer.h"
#include "resource/ResourceId.h"

#include <glm/mat4x4.hpp>
#include <memory>

class IResourceManager;
class CShaderProgram;
class CMesh;
class CMaterial;

// Draws every visible object in one pass with one shader program straight into the
// default framebuffer: no lights, shadows or post-processing of its own. Each frame
// states its own GL state (depth test, back-face culling, the grey clear colour, the
// wireframe switch's polygon mode), whatever drew before it.
class CForwardRenderer : public IRenderer
{
public:
    CForwardRenderer() = default;
    ~CForwardRenderer() override = default;
    CForwardRenderer(const CForwardRenderer&) = delete;
    CForwardRenderer& operator=(const CForwardRenderer&) = delete;

    // Loads the program; false on a pending GL error or when the program file cannot be
    // loaded.
    bool init(IResourceManager* resources);
    void draw(IScene* scene, ICamera* camera, IWindow* window, IGraphicsResourceManager* resources) override;

private:
    void drawObject(const CMesh& mesh, const glm::mat4& translation, const glm::mat4& rotation,
                    const glm::mat4& scale, const CMaterial& material, IGraphicsResourceManager& resources);

    glm::mat4 m_view;
    glm::mat4 m_projection;
    ResourceId m_programId = InvalidResourceId;
    CShaderProgram* m_program = nullptr;
    // The material whose textures are bound now, valid within one frame's loop only.
    const CMaterial* m_lastMaterial = nullptr;
};

// The forward renderer, or null when it failed to initialise.
std::unique_ptr<IRenderer> createForwardRenderer(IResourceManager* resources);
