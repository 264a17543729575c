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

} // namespace halvorn
