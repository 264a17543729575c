#pragma once

// The words a user reads for a camera setting's value, on screen and in the log.

// "none", "linear", "exponential" or "exponential squared"; any value outside 1 to 3 is none.
const char* fogTypeName(int fogType);
// "final image", "G-buffer colour", "depth", "normals", "light buffer" or "god-ray mask";
// any value outside 0 to 5 shows the final image.
const char* displayModeName(int displayMode);
