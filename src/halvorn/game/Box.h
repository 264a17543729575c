#pragma once

#include "halvorn/resource/ResourceId.h"

#include <glm/vec3.hpp>

#include <vector>

namespace halvorn
{

class IResourceManager;

/// An axis-aligned box: centre and half-extents per axis.
struct Box
{
    glm::vec3 centre{0.0f}; ///< The middle of the box.
    glm::vec3 halfExtents{0.0f}; ///< Half its size along each axis.
};

/// The smallest box holding every (x, y, z) triple of the flat list; a trailing
/// partial triple is ignored. An empty list gives the empty box at the origin.
Box computeBox(const std::vector<float>& positions);

/// The box of a stored mesh's vertex positions, read once from the resource manager; the
/// empty box at the origin when the id names no mesh.
Box computeMeshBox(const IResourceManager& resources, ResourceId mesh);

/// Touching boxes overlap.
bool boxesOverlap(const Box& a, const Box& b);

/// Whether two boxes met at any moment while each moved in a straight line from its
/// earlier centre to its present box during the same step (touching counts). With no
/// movement this is boxesOverlap; with movement, a box that passed through another
/// from one side to the other has met it, however far it moved in the step.
bool sweptBoxesMeet(const glm::vec3& earlierA, const Box& a, const glm::vec3& earlierB, const Box& b);

} // namespace halvorn
