#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace halvorn
{

// Saves the back buffer of the default framebuffer as screenshots/<YYYYMMDDhhmmss>.png,
// creating the folder; a second shot within the same second gets a "_2", "_3", ...
// suffix. Call after drawing and before the buffer swap. The file is written whole or not
// at all. Returns the saved path, or "" on failure; either way one line goes to the log,
// a failure's with the file and the system's reason.
std::string saveScreenshot(int width, int height);

// Writes the back buffer of the default framebuffer as an RGB PNG at `path`, before the
// buffer swap, whole or not at all; false, with the reason when asked ("cannot be written
// (No space left on device)", the file not named), when the size is out of range, the read
// fails or the file cannot be written. Logs nothing: the caller knows what the image is for.
bool saveBackBuffer(const std::string& path, int width, int height, std::string* reason = nullptr);

// screenshots/<stamp><extension>, or the first free screenshots/<stamp>_<n><extension>
// from n = 2; "" when none is free. With an empty extension it names a folder.
std::string freeScreenshotPath(const std::string& stamp, const std::string& extension);

// The folder screenshots are saved in, relative to the working directory.
constexpr const char* ScreenshotFolderName = "screenshots";

// The back buffer of the default framebuffer as RGB bytes, top row first; before the
// buffer swap. False when the size is out of range or the read fails.
bool readBackBufferRows(int width, int height, std::vector<std::uint8_t>& pixels);

} // namespace halvorn
