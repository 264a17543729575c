/*
 * Fits axis-aligned boxes to vertex positions and tests two boxes for overlap; computeMeshBox
 * fetches a mesh's positions and leaves the fitting to computeBox.
 */
#include "game/Box.h"

#include "resource/IResourceManager.h"

#include <glm/common.hpp>

#include <cmath>

Box computeBox(const std::vector<float>& positions)
{
    const std::size_t pointCount = positions.size() / 3;
    if (pointCount == 0)
    {
        return Box{};
    }
    // Starts from the first point, not from zero, which would pull the origin into the box.
    glm::vec3 low(positions[0], positions[1], positions[2]);
    glm::vec3 high = low;
    for (std::size_t i = 1; i < pointCount; ++i)
    {
        const glm::vec3 point(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]);
        low = glm::min(low, point);
        high = glm::max(high, point);
    }
    Box box;
    // For x running from -1 to 3 the centre is 1 and the half-extent 3 - 1 = 2.
    box.centre = (low + high) / 2.0f;
    box.halfExtents = high - box.centre;
    return box;
}

Box computeMeshBox(const IResourceManager& resources, ResourceId mesh)
{
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    std::vector<float> normals;
    std::vector<float> uvs;
    EPrimitiveType primitive = EPrimitiveType::Undefined;
    resources.getMesh(mesh, positions, indices, normals, uvs, primitive);
    return computeBox(positions);
}

bool boxesOverlap(const Box& a, const Box& b)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        // A gap on one axis is enough to part the boxes. Centres 0 and 3 with half-extents 1 and 2
        // just touch: 3 > 3 is false.
        if (std::fabs(a.centre[axis] - b.centre[axis]) > a.halfExtents[axis] + b.halfExtents[axis])
        {
            return false;
        }
    }
    return true;
}
