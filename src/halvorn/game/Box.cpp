/*
 * Builds axis-aligned boxes from vertex positions and tests pairs of them for contact. A mesh's
 * positions go through computeMeshBox into computeBox, which keeps the running minimum and
 * maximum. boxesOverlap compares two boxes where they stand, while sweptBoxesMeet covers the whole
 * straight path of both. None of these functions keeps state between calls.
 */
#include "halvorn/game/Box.h"

#include "halvorn/resource/IResourceManager.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>

namespace halvorn
{

Box computeBox(const std::vector<float>& positions)
{
    const std::size_t pointCount = positions.size() / 3;
    // The first point seeds both corners below, so a list of fewer than three floats has to leave
    // here.
    if (pointCount == 0)
    {
        return Box{};
    }
    glm::vec3 low(positions[0], positions[1], positions[2]);
    glm::vec3 high = low;
    for (std::size_t i = 1; i < pointCount; ++i)
    {
        const glm::vec3 point(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]);
        low = glm::min(low, point);
        high = glm::max(high, point);
    }
    Box box;
    // Corners at x = -1 and x = 3 give a centre of 1 and a half-extent of 2.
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
        // One axis with a gap is enough to part the boxes; an exact touch is not a gap.
        if (std::fabs(a.centre[axis] - b.centre[axis]) > a.halfExtents[axis] + b.halfExtents[axis])
        {
            return false;
        }
    }
    return true;
}

bool sweptBoxesMeet(const glm::vec3& earlierA, const Box& a, const glm::vec3& earlierB, const Box& b)
{
    // Seen from B, A's centre runs from start to start + motion during the step, and the
    // boxes touch while that centre is inside B grown by A's half-extents. Clip the
    // segment's parameter range [0, 1] against that grown box one axis (slab) at a time.
    const glm::vec3 start = earlierA - earlierB;
    const glm::vec3 motion = (a.centre - earlierA) - (b.centre - earlierB);
    const glm::vec3 reach = a.halfExtents + b.halfExtents;
    float enter = 0.0f;
    float leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        // Without relative motion on this axis the division below would be by zero. The boxes then
        // either stay apart on it for the whole step or leave the time range as it is.
        if (motion[axis] == 0.0f)
        {
            if (std::fabs(start[axis]) > reach[axis])
            {
                return false;
            }
            continue;
        }
        // With start -10, motion 20 and reach 1 the contact lasts from 0.45 to 0.55 of the step,
        // though both ends lie outside.
        float t0 = (-reach[axis] - start[axis]) / motion[axis];
        float t1 = (reach[axis] - start[axis]) / motion[axis];
        // Motion towards the negative side reaches the far face first.
        if (t0 > t1)
        {
            std::swap(t0, t1);
        }
        // The range is shared by the axes because the boxes must overlap on all three at the same
        // moment.
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave)
        {
            return false;
        }
    }
    return true;
}

} // namespace halvorn
