/*
 * Derives six clip planes from a combined matrix and tests spheres against them by signed
 * distance.
 */
#include "halvorn/scene/Frustum.h"

#include <glm/geometric.hpp>

namespace halvorn
{

namespace
{
glm::vec4 row(const glm::mat4& m, int i)
{
    // glm indexes the column first, so a row takes one element from each column.
    return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
}

glm::vec4 normalisePlane(const glm::vec4& plane)
{
    const float length = glm::length(glm::vec3(plane));
    // Dividing all four components keeps d in step with the unit normal; a zero normal is left
    // undivided.
    return length > 0.0f ? plane / length : plane;
}
} // namespace

Frustum makeFrustum(const glm::mat4& m)
{
    const glm::vec4 w = row(m, 3);
    // A point is inside when -w <= x <= w, so w + x >= 0 gives the left plane and w - x >= 0 the
    // right.
    return {normalisePlane(w + row(m, 0)), normalisePlane(w - row(m, 0)), normalisePlane(w + row(m, 1)),
            normalisePlane(w - row(m, 1)), normalisePlane(w + row(m, 2)), normalisePlane(w - row(m, 2))};
}

bool sphereInFrustum(const Frustum& frustum, const glm::vec3& centre, float radius)
{
    for (const glm::vec4& plane : frustum)
    {
        const float d = glm::dot(glm::vec3(plane), centre) + plane.w;
        if (d < -radius)
        {
            return false;
        }
        if (d < radius)
        {
            return true;
        }
    }
    return true;
}

bool sphereMeetsFrustum(const Frustum& frustum, const glm::vec3& centre, float radius)
{
    for (const glm::vec4& plane : frustum)
    {
        if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius)
        {
            return false;
        }
    }
    return true;
}

} // namespace halvorn
