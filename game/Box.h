#pragma once

#include "resource/ResourceId.h"

#include <glm/vec3.hpp>

#include <vector>

class IResourceManager;

// An axis-aligned box: centre and half-extents per axis.
struct Box
{
    glm::vec3 centre{0.0f};
    glm::vec3 halfExtents{0.0f};
};

// The smallest box holding every (x, y, z) triple of the flat list; a trailing
// partial triple is ignored. An empty list gives the empty box at the origin.
Box computeBox(const std::vector<float>& positions);

// The box of a stored mesh's vertex positions, read once from the resource manager; the
// empty box at the origin when the id names no mesh.
Box computeMeshBox(const IResourceManager& resources, ResourceId mesh);

// Touching boxes overlap.
bool boxesOverlap(const Box& a, const Box& b);
