/*
 * Finds the object under a view point by running a ray through the triangles of each visible mesh,
 * and measures the box around a mesh. The point is unprojected at both ends of the depth range,
 * the resulting segment is moved into each mesh's coordinates, and the smallest hit distance wins.
 * Both public functions read the mesh data from the resource manager on every call.
 */
#include "halvorn/scene/ScenePicking.h"

#include "halvorn/resource/IResourceManager.h"
#include "halvorn/scene/IScene.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include <limits>
#include <vector>

namespace halvorn
{

namespace
{
// Möller and Trumbore: the distance along the ray to the triangle, or a negative number.
float rayMeetsTriangle(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& a,
                       const glm::vec3& b, const glm::vec3& c)
{
    const glm::vec3 edge1 = b - a;
    const glm::vec3 edge2 = c - a;
    const glm::vec3 p = glm::cross(direction, edge2);
    const float determinant = glm::dot(edge1, p);
    // Near zero means the ray runs parallel to the triangle or the triangle has no area. Taking
    // the absolute value lets both facings through.
    if (std::abs(determinant) < 1e-12f)
    {
        return -1.0f;
    }
    const float inverse = 1.0f / determinant;
    const glm::vec3 t = origin - a;
    const float u = glm::dot(t, p) * inverse;
    if (u < 0.0f || u > 1.0f)
    {
        return -1.0f;
    }
    const glm::vec3 q = glm::cross(t, edge1);
    const float v = glm::dot(direction, q) * inverse;
    // u and v are the weights of b and c, and a gets the rest. With u = 0.7 and v = 0.5 each is in
    // range, but the sum of 1.2 lies beyond the edge from b to c.
    if (v < 0.0f || u + v > 1.0f)
    {
        return -1.0f;
    }
    // Measured in lengths of `direction`, which need not be a unit vector; negative when the
    // triangle is behind the origin.
    return glm::dot(edge2, q) * inverse;
}

glm::vec3 unproject(const glm::mat4& inverseViewProjection, const glm::vec2& point, float depth)
{
    const glm::vec4 world = inverseViewProjection * glm::vec4(point, depth, 1.0f);
    // The inverse of a perspective projection leaves w other than 1, so the division is needed to
    // get a world position.
    return glm::vec3(world) / world.w;
}
} // namespace

int pickSceneObject(const IScene& scene, const IResourceManager& resources, const glm::mat4& view,
                    const glm::mat4& projection, const glm::vec2& point)
{
    const glm::mat4 inverseViewProjection = glm::inverse(projection * view);
    const glm::vec3 nearPoint = unproject(inverseViewProjection, point, -1.0f);
    const glm::vec3 farPoint = unproject(inverseViewProjection, point, 1.0f);
    int nearest = -1;
    float nearestDistance = std::numeric_limits<float>::max();
    ResourceId mesh, material;
    glm::vec3 position, scale;
    glm::quat rotation;
    bool visible;
    std::vector<float> positions, normals, uvs;
    std::vector<std::uint32_t> indices;
    EPrimitiveType primitive;
    for (int i = 0; scene.getSceneObject(i, mesh, material, position, rotation, scale, visible); ++i)
    {
        // Visibility is tested first, so a hidden object's mesh is not fetched. Other primitive
        // types are skipped because the loop below reads the indices in threes.
        if (!visible || !resources.getMesh(mesh, positions, indices, normals, uvs, primitive) ||
            primitive != EPrimitiveType::Triangles)
        {
            continue;
        }
        const glm::mat4 model = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) *
                                glm::scale(glm::mat4(1.0f), scale);
        // A scale of zero on any axis flattens the object and leaves no inverse, so it cannot be
        // picked.
        if (glm::determinant(model) == 0.0f)
        {
            continue;
        }
        // The ray in the mesh's own coordinates, where its triangles are: distances along it
        // are then fractions of the segment from the near to the far plane, the same for
        // every object.
        const glm::mat4 toMesh = glm::inverse(model);
        const glm::vec3 origin = glm::vec3(toMesh * glm::vec4(nearPoint, 1.0f));
        // Left unnormalised on purpose: for an object scaled by 2, origin offsets and direction
        // both halve, so a hit a quarter of the way along stays at 0.25.
        const glm::vec3 direction = glm::vec3(toMesh * glm::vec4(farPoint, 1.0f)) - origin;
        const std::size_t vertexCount = positions.size() / 3;
        const auto vertex = [&positions](std::uint32_t index)
        { return glm::vec3(positions[index * 3], positions[index * 3 + 1], positions[index * 3 + 2]); };
        // Adding to t instead of subtracting from the size keeps an empty list from wrapping
        // round, and ignores an incomplete last triangle.
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
        {
            if (indices[t] >= vertexCount || indices[t + 1] >= vertexCount || indices[t + 2] >= vertexCount)
            {
                continue;
            }
            const float distance = rayMeetsTriangle(origin, direction, vertex(indices[t]),
                                                    vertex(indices[t + 1]), vertex(indices[t + 2]));
            // The range keeps hits between the near and far planes. The strict comparison means
            // that on a tie the object with the lower index stays.
            if (distance >= 0.0f && distance <= 1.0f && distance < nearestDistance)
            {
                nearestDistance = distance;
                nearest = i;
            }
        }
    }
    return nearest;
}

bool meshBounds(const IResourceManager& resources, ResourceId mesh, glm::vec3& low, glm::vec3& high)
{
    std::vector<float> positions, normals, uvs;
    std::vector<std::uint32_t> indices;
    EPrimitiveType primitive;
    if (!resources.getMesh(mesh, positions, indices, normals, uvs, primitive) || positions.size() < 3)
    {
        return false;
    }
    // Starting from the first vertex, not zero, keeps the origin out of the box: x values of 5 and
    // 7 give 5 to 7, not 0 to 7.
    low = high = glm::vec3(positions[0], positions[1], positions[2]);
    for (std::size_t i = 0; i + 2 < positions.size(); i += 3)
    {
        const glm::vec3 p(positions[i], positions[i + 1], positions[i + 2]);
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    return true;
}

} // namespace halvorn
