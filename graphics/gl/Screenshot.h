#pragma once

#include <string>

// Saves the back buffer of the default framebuffer as screenshots/<YYYYMMDDhhmmss>.png,
// creating the folder; a second shot within the same second gets a "_2", "_3", ...
// suffix. Call after drawing and before the buffer swap. Returns the saved path, or ""
// on failure; either way one line goes to the log.
std::string saveScreenshot(int width, int height);

// Writes the back buffer of the default framebuffer as an RGB PNG at `path`, before the
// buffer swap; false, with the reason when asked, when the size is out of range, the read
// fails or the file cannot be written. Logs nothing: the caller knows what the image is for.
bool saveBackBuffer(const std::string& path, int width, int height, std::string* reason = nullptr);
