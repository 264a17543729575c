#pragma once

#include <string>

// Saves the back buffer of the default framebuffer as screenshots/<YYYYMMDDhhmmss>.png,
// creating the folder; a second shot within the same second gets a "_2", "_3", ...
// suffix. Call after drawing and before the buffer swap. Returns the saved path, or ""
// on failure; either way one line goes to the log.
std::string saveScreenshot(int width, int height);
