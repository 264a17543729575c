/*
 * Replays a recorded list of forward draws with plain GL calls. Capturing resolves each item to GL
 * names, counts, matrices and uniform locations, with one program entry shared by the draws that
 * use it; drawing then only walks these arrays. The arrays hold GL names and not the objects
 * behind them, so the captured meshes, textures and programs must still exist when the draws are
 * issued. A new capture replaces the previous one.
 */
#include "tools/bench/CRawForwardLoop.h"

#include "halvorn/graphics/CTransformCache.h"
#include "halvorn/graphics/gl/CBuffer.h"
#include "halvorn/graphics/gl/CMaterial.h"
#include "halvorn/graphics/gl/CMesh.h"
#include "halvorn/graphics/gl/CShaderProgram.h"
#include "halvorn/graphics/gl/CTexture.h"
#include "halvorn/graphics/gl/CVertexArray.h"
#include "halvorn/graphics/gl/IGraphicsResourceManager.h"
#include "halvorn/graphics/gl/UniformNames.h"
#include "halvorn/scene/ICamera.h"

#include <glm/gtc/type_ptr.hpp>

namespace halvorn
{

namespace
{
// The order is a contract: entry i names the sampler that reads texture unit i, and capture()
// fills a draw's textures in the same order.
constexpr const char* SamplerNames[5] = {UniformDiffuseTexture, UniformNormalTexture, UniformSpecularTexture,
                                         UniformGlowTexture, UniformAlphaTexture};

GLuint textureOr(const CTexture* texture, const CTexture* fallback)
{
    const CTexture* chosen = texture != nullptr ? texture : fallback;
    // With neither a texture nor a fallback the result is 0, which unbinds the unit's 2D texture.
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

// Finds the program by a linear search, or adds it with its uniform locations looked up once. A
// uniform the program lacks gets location -1, which the glUniform calls silently ignore, so draw()
// needs no special cases for program variants.
std::size_t CRawForwardLoop::programIndex(GLuint id)
{
    for (std::size_t i = 0; i < m_programs.size(); ++i)
        if (m_programs[i].id == id)
            return i;
    Program program;
    program.id = id;
    program.view = glGetUniformLocation(id, UniformView);
    program.projection = glGetUniformLocation(id, UniformProjection);
    program.model = glGetUniformLocation(id, UniformModel);
    program.rotation = glGetUniformLocation(id, UniformRotation);
    for (std::size_t unit = 0; unit < program.samplers.size(); ++unit)
        program.samplers[unit] = glGetUniformLocation(id, SamplerNames[unit]);
    m_programs.push_back(program);
    return m_programs.size() - 1;
}

bool CRawForwardLoop::capture(const std::vector<CForwardRenderer::DrawItem>& drawList, const ICamera& camera,
                              IGraphicsResourceManager& resources)
{
    m_view = camera.getView();
    m_projection = camera.getProjection();
    m_programs.clear();
    m_draws.clear();
    for (const CForwardRenderer::DrawItem& item : drawList)
    {
        const CMesh& mesh = *item.mesh;
        const CMaterial& material = *item.material;
        // An item without a vertex array is left out, so the draw count can be lower than the
        // length of the list.
        if (mesh.getVertexArray() == nullptr)
            continue;
        CTransformCache transforms;
        transforms.setTranslation(item.position);
        transforms.setRotation(item.rotation);
        transforms.setScale(item.scale);
        Draw draw;
        // An index is stored because a pointer would dangle when m_programs grows during the
        // capture.
        draw.program = programIndex(item.program->getId());
        draw.vertexArray = mesh.getVertexArray()->getId();
        draw.mode = modeOf(mesh.getPrimitiveType());
        draw.indexed = mesh.hasIndices();
        // Positions are stored as three values per vertex, so 108 values make 36 vertices. An
        // indexed mesh counts its indices instead.
        draw.count =
            draw.indexed ? mesh.getIndexBuffer()->getCount() : mesh.getPositionBuffer()->getCount() / 3;
        draw.textures = {textureOr(material.getBaseTexture(), resources.getDefaultBaseTexture()),
                         textureOr(material.getNormalTexture(), resources.getDefaultNormalTexture()),
                         textureOr(material.getSpecularTexture(), resources.getDefaultSpecularTexture()),
                         textureOr(material.getGlowTexture(), resources.getDefaultGlowTexture()),
                         textureOr(material.getAlphaTexture(), resources.getDefaultAlphaTexture())};
        draw.model = transforms.getModel();
        draw.rotation = transforms.getRotationMatrix();
        m_draws.push_back(draw);
    }
    return !m_draws.empty();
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
    // As the forward renderer clears the window: stencil with depth, a plain fill.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, width, height);
    // Uniform values belong to the program object and survive switching, so the camera matrices
    // and sampler units are set once per program here and not again for each draw.
    for (const Program& program : m_programs)
    {
        glUseProgram(program.id);
        glUniformMatrix4fv(program.view, 1, GL_FALSE, glm::value_ptr(m_view));
        glUniformMatrix4fv(program.projection, 1, GL_FALSE, glm::value_ptr(m_projection));
        for (GLint unit = 0; unit < 5; ++unit)
            glUniform1i(program.samplers[static_cast<std::size_t>(unit)], unit);
    }

    // Programs and textures are switched only when they change, as any hand-written loop would.
    const Program* current = nullptr;
    // Points at the textures of the last draw that bound any. The comparison covers all five
    // names, and one difference rebinds all five units.
    const std::array<GLuint, 5>* bound = nullptr;
    for (const Draw& draw : m_draws)
    {
        const Program& program = m_programs[draw.program];
        // For draws using programs A, A, B this switches twice. Comparing addresses is enough
        // because each program has a single entry and the vector does not change while drawing.
        if (current != &program)
        {
            glUseProgram(program.id);
            current = &program;
        }
        if (bound == nullptr || *bound != draw.textures)
        {
            bindTextures(draw.textures);
            bound = &draw.textures;
        }
        glUniformMatrix4fv(program.model, 1, GL_FALSE, glm::value_ptr(draw.model));
        glUniformMatrix4fv(program.rotation, 1, GL_FALSE, glm::value_ptr(draw.rotation));
        glBindVertexArray(draw.vertexArray);
        // The null pointer is an offset of zero into the index buffer attached to the vertex
        // array. Indices are read as 32-bit values.
        if (draw.indexed)
            glDrawElements(draw.mode, draw.count, GL_UNSIGNED_INT, nullptr);
        else
            glDrawArrays(draw.mode, 0, draw.count);
    }
    // The index buffer binding is part of the vertex array's state, so leaving the last one bound
    // would let later buffer binds alter that mesh.
    glBindVertexArray(0);
}

} // namespace halvorn
