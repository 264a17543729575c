#pragma once

class CMaterial;
class CShaderProgram;
class CTransformCache;
class IGraphicsResourceManager;
class IScene;

// The object-drawing steps shared by the geometry pass, both shadow passes and the
// forward renderer.

// Sets the five material sampler uniforms to units 0 to 4; once per pass is enough.
void setMaterialSamplers(CShaderProgram& program);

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
// Whether a shadow pass must test the material's alpha: it has an alpha image or a base
// image with an alpha channel. The others cast the shadow of their whole surface.
bool castsCutOutShadow(const CMaterial& material);

// Draws one scene object with `program`, which must be current: "rotation", "model",
// textures, mesh.
// `transforms` receives the object's translation, rotation and scale. `lastMaterial`
// remembers the material bound last so that a run of objects sharing one binds it once.
// False when the entry, its mesh or its material is missing.
bool drawSceneObject(const IScene& scene, int index, CShaderProgram& program, CTransformCache& transforms,
                     IGraphicsResourceManager& resources, const CMaterial*& lastMaterial);
