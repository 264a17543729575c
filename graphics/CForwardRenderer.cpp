#include "graphics/CForwardRenderer.h"

#include "graphics/CTransformCache.h"
#include "graphics/SceneObjectDrawing.h"
#include "graphics/gl/CFrameBuffer.h"
#include "graphics/gl/CGlState.h"
#include "graphics/gl/CMaterial.h"
#include "graphics/gl/CMesh.h"
#include "graphics/gl/CShaderProgram.h"
#include "graphics/gl/GlError.h"
#include "graphics/gl/IGraphicsResourceManager.h"
#include "graphics/gl/UniformNames.h"
#include "resource/IResourceManager.h"
#include "scene/CSceneQuery.h"
#include "scene/ICamera.h"
#include "scene/IScene.h"
#include "window/IWindow.h"

#include <epoxy/gl.h>

namespace
{
constexpr const char* LogSource = "forward renderer";
constexpr const char* ForwardProgramFile = "data/shader/forward_test_0.ini";
constexpr unsigned QueryObjectCapacity = 200;
constexpr unsigned QueryPointLightCapacity = 100;
const glm::vec4 ClearColor(0.6f, 0.6f, 0.6f, 1.0f);
} // namespace

std::unique_ptr<IRenderer> createForwardRenderer(IResourceManager* resources)
{
    auto renderer = std::make_unique<CForwardRenderer>();
    if (!renderer->init(resources))
    {
        return nullptr;
    }
    return renderer;
}

bool CForwardRenderer::init(IResourceManager* resources)
{
    if (!noGlError(LogSource, "forward renderer start") || resources == nullptr)
    {
        return false;
    }
    m_programId = resources->loadShaderProgram(ForwardProgramFile);
    return m_programId != InvalidResourceId;
}

void CForwardRenderer::draw(IScene* scene, ICamera* camera, IWindow* window,
                            IGraphicsResourceManager* resources)
{
    window->makeContextCurrent();
    CGlState& gl = resources->getGlState();
    const CGlPass pass(gl, "forward");
    m_program = resources->getShaderProgram(m_programId);
    CFrameBuffer::unbind(GL_FRAMEBUFFER);
    gl.setRaster(gl.sceneRaster(SolidGeometryRaster));
    gl.setViewport(0, 0, window->getWidth(), window->getHeight());
    gl.setClearColor(ClearColor);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (m_program == nullptr)
    {
        return;
    }
    m_view = camera->getView();
    m_projection = camera->getProjection();

    CSceneQuery query(QueryObjectCapacity, QueryPointLightCapacity);
    scene->getVisibleObjects(*camera, query);

    // Per-frame uniforms and the sampler units stay put for the whole loop, so they are
    // set once here rather than for every object.
    gl.useProgram(*m_program);
    m_program->setUniform(UniformView, m_view);
    m_program->setUniform(UniformProjection, m_projection);
    setMaterialSamplers(*m_program);
    // Other passes and the text drawer bind textures between frames.
    m_lastMaterial = nullptr;

    while (query.hasNextObject())
    {
        ResourceId meshId = InvalidResourceId;
        ResourceId materialId = InvalidResourceId;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
        bool visible = false;
        if (!scene->getSceneObject(query.nextObject(), meshId, materialId, position, rotation, scale,
                                   visible))
        {
            continue;
        }
        const CMesh* mesh = resources->getMesh(meshId);
        const CMaterial* material = resources->getMaterial(materialId);
        if (mesh == nullptr || material == nullptr)
        {
            continue;
        }
        CTransformCache transform;
        transform.setTranslation(position);
        transform.setRotation(rotation);
        transform.setScale(scale);
        drawObject(*mesh, transform.getTranslationMatrix(), transform.getRotationMatrix(),
                   transform.getScaleMatrix(), *material, *resources);
    }
    drainGlErrors();
}

void CForwardRenderer::drawObject(const CMesh& mesh, const glm::mat4& translation, const glm::mat4& rotation,
                                  const glm::mat4& scale, const CMaterial& material,
                                  IGraphicsResourceManager& resources)
{
    m_program->setUniform(UniformTranslation, translation);
    m_program->setUniform(UniformRotation, rotation);
    m_program->setUniform(UniformScale, scale);
    m_program->setUniform(UniformModel, translation * rotation * scale);

    bindMaterialTexturesOnChange(material, resources, m_lastMaterial);
    mesh.draw();
}
