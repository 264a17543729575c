#pragma once

#include "halvorn/resource/ResourceId.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace halvorn
{

class IResourceManager;
class IScene;

// The visible scene object whose mesh a point of the view shows, or -1 when it shows none:
// the nearest triangle the ray through the point meets, both sides of a triangle counting
// (as both are drawn). `point` is in normalised device coordinates (-1 to 1, +y up).
int pickSceneObject(const IScene& scene, const IResourceManager& resources, const glm::mat4& view,
                    const glm::mat4& projection, const glm::vec2& point);

// The corners of the box around a mesh's positions, in its own coordinates; false for a
// mesh without positions.
bool meshBounds(const IResourceManager& resources, ResourceId mesh, glm::vec3& low, glm::vec3& high);

} // namespace halvorn
