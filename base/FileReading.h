#pragma once

#include <string>

// Name used as the source of every log line of the resource readers.
constexpr const char* ResourceLogSource = "resource";

// True when the path names a regular file (not a directory, FIFO or device), which is
// all the readers open: a FIFO would block them and a device could stream forever.
bool isRegularFile(const std::string& path);

// Reads a whole regular file; false with a short reason when it is not one or cannot be read.
bool readWholeFile(const std::string& path, std::string& content, std::string& reason);

// logMessage under ResourceLogSource as "<path>: <reason>".
void logLoadFailure(const std::string& path, const std::string& reason);
