#pragma once

#include "halvorn/scene/EDisplayMode.h"

namespace halvorn
{

// The words a user reads for a camera setting's value, on screen and in the log.

// "none", "linear", "exponential" or "exponential squared"; any value outside 1 to 3 is none.
const char* fogTypeName(int fogType);
// "final image", "G-buffer colour", "depth", "normals", "light buffer" or "god-ray mask";
// a value outside the enumeration shows the final image.
const char* displayModeName(EDisplayMode displayMode);

// The setting that follows in the order the demo's keys cycle them: fog none, linear,
// exponential, exponential squared; the final image, G-buffer colour, depth, light buffer,
// normals, god-ray mask. A value outside the cycle goes to its start.
int nextFogType(int fogType);
EDisplayMode nextDisplayMode(EDisplayMode mode);

} // namespace halvorn
