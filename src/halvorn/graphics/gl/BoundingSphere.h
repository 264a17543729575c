#pragma once

#include <glm/vec3.hpp>

namespace halvorn
{

// A sphere enclosing a mesh in its own model space.
struct BoundingSphere
{
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
};

} // namespace halvorn
