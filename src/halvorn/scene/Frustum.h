#pragma once

#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace halvorn
{

// Six planes (a, b, c, d) with unit normals pointing inwards, in the order left,
// right, bottom, top, near, far; a.x + b.y + c.z + d is the signed distance.
using Frustum = std::array<glm::vec4, 6>;

// The planes of a projection x view matrix.
Frustum makeFrustum(const glm::mat4& projectionView);

// Conservative: passes as soon as the sphere cuts a plane, without looking at the
// planes after it, so nothing visible is ever rejected (some invisible spheres pass).
bool sphereInFrustum(const Frustum& frustum, const glm::vec3& centre, float radius);

// Exact for the planes: true when the sphere lies on the inner side of, or cuts, every
// plane. For work that should only see what can reach the frustum's pixels.
bool sphereMeetsFrustum(const Frustum& frustum, const glm::vec3& centre, float radius);

} // namespace halvorn
