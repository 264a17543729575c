#pragma once

#include <string>

// Drains the GL error queue. When at least one of the five standard error codes was
// pending, replaces `message` with their descriptions (one line per drained code) and
// returns true; otherwise leaves `message` alone and returns false.
bool checkGlError(std::string& message);
