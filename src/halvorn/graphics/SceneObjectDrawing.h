#pragma once

#include "halvorn/resource/ResourceId.h"

#include <string>
#include <vector>

namespace halvorn
{

class CMaterial;
class CShaderProgram;
class CTransformCache;
class IGraphicsResourceManager;
class IResourceManager;
class IScene;

// The object-drawing steps shared by the geometry pass, both shadow passes and the
// forward renderer.

// Sets the five material sampler uniforms to units 0 to 4; once per pass is enough.
void setMaterialSamplers(CShaderProgram& program);

// Sets the material's factors (base_color_factor, specular_factor, glow_factor) in the
// program; at every draw, as the program may change from one object to the next.
void setMaterialFactors(CShaderProgram& program, const CMaterial& material);

// Binds the material's textures, or the defaults for its empty slots, to units 0 to 4.
void bindMaterialTextures(const CMaterial& material, IGraphicsResourceManager& resources);

// Binds the material's textures unless it is `lastMaterial`, which then becomes it: a run
// of objects sharing one material binds it once. Reset `lastMaterial` to null whenever
// something else may have bound textures since.
void bindMaterialTexturesOnChange(const CMaterial& material, IGraphicsResourceManager& resources,
                                  const CMaterial*& lastMaterial);

// The same for a shadow pass, which reads the diffuse image for its alpha only: a base
// image without an alpha channel is replaced by the 1x1 default, whose alpha is just as
// opaque, so that the shader can skip the filtered lookup.
void bindCasterTextures(const CMaterial& material, IGraphicsResourceManager& resources);
// Whether a pass must test the material's alpha: it has an alpha image or a base image
// with an alpha channel. The others are surfaces wherever they are drawn.
bool hasCutOuts(const CMaterial& material);

// A surface program in two variants: one that discards the texels a material cuts out,
// and one built with OPAQUE defined for materials without cut-outs, whose depth the
// rasteriser tests and writes before it shades (EDriverQuirk::DiscardDelaysDepthTest).
// Without the second variant, the first draws every material.
struct SurfacePrograms
{
    CShaderProgram* cutOut = nullptr;
    CShaderProgram* opaque = nullptr;

    CShaderProgram& forMaterial(const CMaterial& material) const;
    // For a material whose hasCutOuts is already known.
    CShaderProgram& forCutOuts(bool cutOuts) const { return cutOuts || opaque == nullptr ? *cutOut : *opaque; }
    template <typename Function> void each(Function function) const
    {
        function(*cutOut);
        if (opaque != nullptr)
        {
            function(*opaque);
        }
    }
};
struct SurfaceProgramIds
{
    ResourceId cutOut = InvalidResourceId;
    ResourceId opaque = InvalidResourceId;
};
// Both variants of a program file with `defines`; the opaque one adds OPAQUE.
SurfaceProgramIds loadSurfacePrograms(IResourceManager& resources, const std::string& file,
                                      const std::vector<std::string>& defines = {});
// Null in `cutOut` when the program is not there.
SurfacePrograms getSurfacePrograms(IGraphicsResourceManager& resources, const SurfaceProgramIds& ids);

// To be called after each object a pass draws, with the count drawn so far: after the first
// few the driver is handed the pass so far, its clears too, to draw while the rest are
// recorded (EDriverQuirk::WorkWaitsForFlush). Once per pass: each flush costs the rasteriser
// a fresh start.
void handOverFirstObjects(int objectsDrawn);

// Draws one scene object with the variant of `programs` for its material, made current:
// "rotation", "model", textures, mesh.
// `transforms` receives the object's translation, rotation and scale. `lastMaterial`
// remembers the material bound last so that a run of objects sharing one binds it once.
// False when the entry, its mesh or its material is missing.
bool drawSceneObject(const IScene& scene, int index, const SurfacePrograms& programs,
                     CTransformCache& transforms, IGraphicsResourceManager& resources,
                     const CMaterial*& lastMaterial);

} // namespace halvorn
