#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace halvorn
{

// The sum of the cross products of a polygon's edges (Newell's method): perpendicular to
// the polygon's best-fitting plane, pointing to the side from which its corners run
// counter-clockwise, twice its area long. Zero for a polygon without area.
glm::vec3 polygonNormal(const std::vector<glm::vec3>& corners);

// Splits a polygon into corners.size() - 2 triangles, appended to `triangles` as corner
// numbers (three each) in the polygon's own winding. Concave polygons are cut by ear
// clipping in the polygon's plane, so no triangle covers ground outside the outline; a
// convex quad is cut along its shorter diagonal. An outline that crosses itself, or one
// without area, still gives corners.size() - 2 triangles; where no proper ear is left
// the clipping takes a convex corner (any corner at worst) and goes on. Very large and
// very concave outlines are clipped with a bounded amount of work: once it is used up,
// the rest is clipped without checking what an ear covers.
void triangulatePolygon(const std::vector<glm::vec3>& corners, std::vector<std::uint32_t>& triangles);

} // namespace halvorn
