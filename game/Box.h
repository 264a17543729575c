#pragma once

#include <glm/vec3.hpp>

#include <vector>

// An axis-aligned box: centre and half-extents per axis.
struct Box
{
    glm::vec3 centre{0.0f};
    glm::vec3 halfExtents{0.0f};
};

// The smallest box holding every (x, y, z) triple of the flat list; a trailing
// partial triple is ignored. An empty list gives the empty box at the origin.
Box computeBox(const std::vector<float>& positions);

// Touching boxes overlap.
bool boxesOverlap(const Box& a, const Box& b);
