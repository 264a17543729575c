#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace halvorn
{

class CMaterial;
class CMesh;

// A scene object as a shadow pass draws it; equal states draw equal depth.
struct CasterState
{
    const CMesh* mesh = nullptr;
    const CMaterial* material = nullptr;
    glm::mat4 model{1.0f};

    bool operator==(const CasterState& other) const
    {
        return mesh == other.mesh && material == other.material && model == other.model;
    }
    bool operator!=(const CasterState& other) const { return !(*this == other); }
};

// An object that casts a shadow for one light, as the shadow pass collected it.
struct ShadowCaster
{
    // The scene's index of the object.
    int object = -1;
    CasterState state;
    // The material cuts texels out by their alpha (drawn by the cut-out variant).
    bool cutOut = false;
    glm::mat4 rotation{1.0f};
    // The bounding sphere the scene culls with.
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
    // Distance from the light to the nearest point of the bounding sphere.
    float order = 0.0f;
};

} // namespace halvorn
