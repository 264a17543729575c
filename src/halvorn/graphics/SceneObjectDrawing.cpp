/*
 * Turns a scene entry into a draw call: the entry names a mesh and a material, the material picks
 * the shader variant, and uniforms and textures are set before the mesh is drawn. Program ids are
 * loaded first, then resolved to programs, whose samplers must be pointed at units 0 to 4 in the
 * same order in which the textures are bound. The caller carries the last bound material from one
 * draw to the next, which saves repeated binds. Driver quirks decide whether an opaque variant is
 * loaded and whether an early flush is issued.
 */
#include "halvorn/graphics/SceneObjectDrawing.h"

#include "halvorn/graphics/CTransformCache.h"
#include "halvorn/graphics/gl/CGlState.h"
#include "halvorn/graphics/gl/CMaterial.h"
#include "halvorn/graphics/gl/CMesh.h"
#include "halvorn/graphics/gl/CShaderProgram.h"
#include "halvorn/graphics/gl/CTexture.h"
#include "halvorn/graphics/gl/DriverQuirks.h"
#include "halvorn/graphics/gl/IGraphicsResourceManager.h"
#include "halvorn/graphics/gl/UniformNames.h"
#include "halvorn/resource/IResourceManager.h"
#include "halvorn/scene/IScene.h"

namespace halvorn
{

namespace
{
// With neither texture present the unit keeps whatever was bound to it before.
void bindOr(const CTexture* texture, const CTexture* fallback, unsigned unit)
{
    const CTexture* chosen = texture != nullptr ? texture : fallback;
    if (chosen != nullptr)
    {
        chosen->bind(unit);
    }
}

// The material's textures on units 0 to 4, with `base` in place of its base texture; an
// empty slot gets the manager's default.
void bindTextures(const CTexture* base, const CMaterial& material, IGraphicsResourceManager& resources)
{
    bindOr(base, resources.getDefaultBaseTexture(), 0);
    bindOr(material.getNormalTexture(), resources.getDefaultNormalTexture(), 1);
    bindOr(material.getSpecularTexture(), resources.getDefaultSpecularTexture(), 2);
    bindOr(material.getGlowTexture(), resources.getDefaultGlowTexture(), 3);
    bindOr(material.getAlphaTexture(), resources.getDefaultAlphaTexture(), 4);
}

// Base images are created as R8, RGB8 or RGBA8; only the last carries alpha.
bool hasAlpha(const CTexture& texture)
{
    // An unlisted format counts as having alpha, so its material is drawn with the cut-out
    // variant.
    return texture.getInternalFormat() != GL_R8 && texture.getInternalFormat() != GL_RGB8;
}
} // namespace

void setMaterialSamplers(CShaderProgram& program)
{
    // The unit numbers must match those in bindTextures; a change to one needs the same change in
    // the other.
    program.setUniform(UniformDiffuseTexture, 0);
    program.setUniform(UniformNormalTexture, 1);
    program.setUniform(UniformSpecularTexture, 2);
    program.setUniform(UniformGlowTexture, 3);
    program.setUniform(UniformAlphaTexture, 4);
}

void bindMaterialTextures(const CMaterial& material, IGraphicsResourceManager& resources)
{
    bindTextures(material.getBaseTexture(), material, resources);
}

void setMaterialFactors(CShaderProgram& program, const CMaterial& material)
{
    const MaterialFactors& factors = material.getFactors();
    program.setUniform(UniformBaseColorFactor, factors.baseColor);
    program.setUniform(UniformSpecularFactor, factors.specular);
    program.setUniform(UniformGlowFactor, factors.glow);
}

void bindMaterialTexturesOnChange(const CMaterial& material, IGraphicsResourceManager& resources,
                                  const CMaterial*& lastMaterial)
{
    // Materials are compared by address, not by content: one whose textures are swapped between
    // two draws is not bound again until `lastMaterial` is reset.
    if (&material == lastMaterial)
        return;
    bindMaterialTextures(material, resources);
    lastMaterial = &material;
}

void bindCasterTextures(const CMaterial& material, IGraphicsResourceManager& resources)
{
    const CTexture* base = material.getBaseTexture();
    // A null base makes bindOr choose the default for unit 0; the other four slots are bound as
    // usual, so a separate alpha image still reaches unit 4.
    bindTextures(base != nullptr && hasAlpha(*base) ? base : nullptr, material, resources);
}

bool hasCutOuts(const CMaterial& material)
{
    const CTexture* base = material.getBaseTexture();
    return material.getAlphaTexture() != nullptr || (base != nullptr && hasAlpha(*base));
}

CShaderProgram& SurfacePrograms::forMaterial(const CMaterial& material) const
{
    return forCutOuts(hasCutOuts(material));
}

SurfaceProgramIds loadSurfacePrograms(IResourceManager& resources, const std::string& file,
                                      const std::vector<std::string>& defines)
{
    SurfaceProgramIds ids;
    ids.cutOut = resources.loadShaderProgram(file, defines);
    // The variant is made from the same files: when they cannot be read, trying again would
    // only say the same lines twice.
    if (ids.cutOut == InvalidResourceId || !driverQuirk(EDriverQuirk::DiscardDelaysDepthTest).applied)
    {
        // With `opaque` left invalid, getSurfacePrograms is expected to find no second program,
        // and forCutOuts then gives the cut-out variant for every material.
        return ids;
    }
    std::vector<std::string> opaque = defines;
    opaque.push_back("OPAQUE");
    ids.opaque = resources.loadShaderProgram(file, opaque);
    return ids;
}

SurfacePrograms getSurfacePrograms(IGraphicsResourceManager& resources, const SurfaceProgramIds& ids)
{
    SurfacePrograms programs;
    programs.cutOut = resources.getShaderProgram(ids.cutOut);
    // A non-null `opaque` therefore implies a non-null `cutOut`. The caller still has to test
    // `cutOut` before using the pair, as forCutOuts and each dereference it unchecked.
    programs.opaque = programs.cutOut != nullptr ? resources.getShaderProgram(ids.opaque) : nullptr;
    return programs;
}

void handOverFirstObjects(int objectsDrawn)
{
    const DriverQuirk& quirk = driverQuirk(EDriverQuirk::WorkWaitsForFlush);
    // Equality rather than "at least" keeps this to one flush as the count rises: with an amount
    // of 4, the fourth object flushes and the fifth does not. A pass that draws fewer objects
    // never flushes here.
    if (quirk.applied && objectsDrawn == quirk.amount)
    {
        glFlush();
    }
}

bool drawSceneObject(const IScene& scene, int index, const SurfacePrograms& programs,
                     CTransformCache& transforms, IGraphicsResourceManager& resources,
                     const CMaterial*& lastMaterial)
{
    ResourceId meshId = InvalidResourceId;
    ResourceId materialId = InvalidResourceId;
    glm::vec3 position(0.0f);
    glm::quat rotation(0.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 scale(1.0f);
    bool visible = false;
    if (!scene.getSceneObject(index, meshId, materialId, position, rotation, scale, visible))
    {
        return false;
    }
    const CMesh* mesh = resources.getMesh(meshId);
    const CMaterial* material = resources.getMaterial(materialId);
    // Tested before anything is changed, so a skipped object leaves `transforms`, the current
    // program and `lastMaterial` as they were.
    if (mesh == nullptr || material == nullptr)
    {
        return false;
    }
    // All three parts must be set before the matrices are read below, or the object would be drawn
    // with parts of the previous one's transform.
    transforms.setTranslation(position);
    transforms.setRotation(rotation);
    transforms.setScale(scale);
    CShaderProgram& program = programs.forMaterial(*material);
    resources.getGlState().useProgram(program);
    program.setUniform(UniformRotation, transforms.getRotationMatrix());
    program.setUniform(UniformModel, transforms.getModel());
    setMaterialFactors(program, *material);
    // Texture bindings belong to the context and survive a change of program, so the bind can be
    // skipped even when the variant differs from the last draw's. The factors above are uniforms
    // of one program and cannot be skipped that way.
    bindMaterialTexturesOnChange(*material, resources, lastMaterial);
    mesh->draw();
    return true;
}

} // namespace halvorn
