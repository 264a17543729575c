#pragma once

#include <glm/vec3.hpp>

namespace halvorn
{

// Numbers a material's images are multiplied with; 1 when a material gives none, so a
// material without factors draws exactly its images.
struct MaterialFactors
{
    // Multiplies the base image's red, green and blue.
    glm::vec3 baseColor{1.0f};
    // Multiplies the specular image: the strength of the highlight.
    float specular = 1.0f;
    // Multiplies the glow image. Glow lights a surface in its own (base) colour; it is one
    // strength, not a colour of its own.
    float glow = 1.0f;

    bool operator==(const MaterialFactors& other) const
    {
        return baseColor == other.baseColor && specular == other.specular && glow == other.glow;
    }
    bool operator!=(const MaterialFactors& other) const { return !(*this == other); }
};

} // namespace halvorn
