#include "tools/bench/CRawForwardLoop.h"

#include "graphics/CTransformCache.h"
#include "graphics/gl/CBuffer.h"
#include "graphics/gl/CMaterial.h"
#include "graphics/gl/CMesh.h"
#include "graphics/gl/CTexture.h"
#include "graphics/gl/CVertexArray.h"
#include "graphics/gl/IGraphicsResourceManager.h"
#include "scene/CSceneQuery.h"
#include "scene/ICamera.h"
#include "scene/IScene.h"

#include <glm/gtc/type_ptr.hpp>

namespace
{
constexpr const char* SamplerNames[5] = {"diffuse_texture", "normal_texture", "specular_texture",
                                         "glow_texture", "alpha_texture"};

GLuint textureOr(const CTexture* texture, const CTexture* fallback)
{
    const CTexture* chosen = texture != nullptr ? texture : fallback;
    return chosen != nullptr ? chosen->getId() : 0;
}

GLenum modeOf(EPrimitiveType primitive)
{
    switch (primitive)
    {
    case EPrimitiveType::Points:
        return GL_POINTS;
    case EPrimitiveType::Lines:
        return GL_LINES;
    default:
        return GL_TRIANGLES;
    }
}
} // namespace

bool CRawForwardLoop::capture(IScene& scene, ICamera& camera, IGraphicsResourceManager& resources,
                              GLuint program)
{
    if (program == 0)
        return false;
    m_program = program;
    m_modelLocation = glGetUniformLocation(program, "model");
    m_rotationLocation = glGetUniformLocation(program, "rotation");
    m_view = camera.getView();
    m_projection = camera.getProjection();

    CSceneQuery query(200, 100);
    scene.getVisibleObjects(camera, query);
    m_draws.clear();
    while (query.hasNextObject())
    {
        ResourceId meshId = InvalidResourceId;
        ResourceId materialId = InvalidResourceId;
        glm::vec3 position(0.0f);
        glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
        glm::vec3 scale(1.0f);
        bool visible = false;
        if (!scene.getSceneObject(query.nextObject(), meshId, materialId, position, rotation, scale, visible))
            continue;
        const CMesh* mesh = resources.getMesh(meshId);
        const CMaterial* material = resources.getMaterial(materialId);
        if (mesh == nullptr || material == nullptr || mesh->getVertexArray() == nullptr)
            continue;
        CTransformCache transforms;
        transforms.setTranslation(position);
        transforms.setRotation(rotation);
        transforms.setScale(scale);
        Draw draw;
        draw.vertexArray = mesh->getVertexArray()->getId();
        draw.mode = modeOf(mesh->getPrimitiveType());
        if (mesh->hasIndices())
        {
            draw.indexBuffer = mesh->getIndexBuffer()->getId();
            draw.count = mesh->getIndexBuffer()->getCount();
        }
        else
        {
            draw.count = mesh->getPositionBuffer()->getCount() / 3;
        }
        draw.textures = {textureOr(material->getBaseTexture(), resources.getDefaultBaseTexture()),
                         textureOr(material->getNormalTexture(), resources.getDefaultNormalTexture()),
                         textureOr(material->getSpecularTexture(), resources.getDefaultSpecularTexture()),
                         textureOr(material->getGlowTexture(), resources.getDefaultGlowTexture()),
                         textureOr(material->getAlphaTexture(), resources.getDefaultAlphaTexture())};
        draw.model = transforms.getModel();
        draw.rotation = transforms.getRotationMatrix();
        m_draws.push_back(draw);
    }
    return true;
}

void CRawForwardLoop::bindTextures(const std::array<GLuint, 5>& textures) const
{
    for (GLuint unit = 0; unit < textures.size(); ++unit)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, textures[unit]);
    }
}

void CRawForwardLoop::draw(int width, int height) const
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, width, height);
    glUseProgram(m_program);
    glUniformMatrix4fv(glGetUniformLocation(m_program, "view"), 1, GL_FALSE, glm::value_ptr(m_view));
    glUniformMatrix4fv(glGetUniformLocation(m_program, "projection"), 1, GL_FALSE,
                       glm::value_ptr(m_projection));
    for (GLint unit = 0; unit < 5; ++unit)
        glUniform1i(glGetUniformLocation(m_program, SamplerNames[unit]), unit);

    // Textures are bound only when they change, as any hand-written loop would.
    const std::array<GLuint, 5>* bound = nullptr;
    for (const Draw& draw : m_draws)
    {
        if (bound == nullptr || *bound != draw.textures)
        {
            bindTextures(draw.textures);
            bound = &draw.textures;
        }
        glUniformMatrix4fv(m_modelLocation, 1, GL_FALSE, glm::value_ptr(draw.model));
        glUniformMatrix4fv(m_rotationLocation, 1, GL_FALSE, glm::value_ptr(draw.rotation));
        glBindVertexArray(draw.vertexArray);
        if (draw.indexBuffer != 0)
        {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, draw.indexBuffer);
            glDrawElements(draw.mode, draw.count, GL_UNSIGNED_INT, nullptr);
        }
        else
        {
            glDrawArrays(draw.mode, 0, draw.count);
        }
    }
    glBindVertexArray(0);
}
