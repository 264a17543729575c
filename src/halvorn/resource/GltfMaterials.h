#pragma once

#include "halvorn/resource/GltfSceneReader.h"
#include "halvorn/resource/ImageResource.h"
#include "halvorn/resource/MaterialFactors.h"

#include <string>
#include <vector>

namespace halvorn
{

// One image an engine material slot gets from a glTF material: made from the file's
// images (or a single texel), with a key that names what it is made of, so that slots of
// several materials made alike share one image.
struct GltfSlotImage
{
    std::string key; // empty: the slot stays empty
    ImageResource image;
};

// An engine material made of a glTF material. The slots, in record order (base, normal,
// specular, glow, alpha):
// - base: the base colour texture's colour (white without one); its factor's red, green
//   and blue become the base colour factor.
// - normal: the normal texture as it is.
// - specular: the highlight's strength, (1 - roughness) x (0.5 + 0.5 x metallic), with
//   roughness and metallic the metallic-roughness texture's green and blue channels times
//   their factors (the factors alone without a texture): smooth surfaces shine, metals
//   most.
// - glow: the emissive texture's luminance (full without one), its strength the emissive
//   factor's largest component as the glow factor; no glow when that is 0. Glow lights the
//   surface in its own base colour.
// - alpha: for MASK, the base colour texture's alpha times the factor's, cut at the
//   material's alpha cutoff (0 or 255); BLEND is drawn the same way cut at one half, since
//   surfaces here are either drawn or cut out; OPAQUE leaves the slot empty.
struct GltfEngineMaterial
{
    GltfSlotImage slots[5];
    MaterialFactors factors;
};

// glTF's default material (white, rough, not metallic) for primitives without one.
GltfEngineMaterial convertGltfMaterial(const GltfMaterial& material, const std::vector<ImageResource>& images);

} // namespace halvorn
