#pragma once

#include <string>

namespace halvorn
{

// Drains the GL error queue. When at least one of the five standard error codes was
// pending, replaces `message` with their descriptions (one line per drained code) and
// returns true; otherwise leaves `message` alone and returns false.
bool checkGlError(std::string& message);

// Drains the queue and forgets what was in it: errors raised while drawing are ignored.
void drainGlErrors();

// Drains the queue; true when nothing was pending. Otherwise logs one line under
// `source`, "OpenGL error at <step>: <descriptions>", and returns false, so that an
// initialisation step can fail saying where.
bool noGlError(const char* source, const char* step);

} // namespace halvorn
