#pragma once

#include "halvorn/base/ELogLevel.h"

#include <string>

namespace halvorn
{

class ILogListener;

// The run's log file and the process-wide list of log listeners.

// Opens the log file, truncating an existing one; false when it cannot be opened or
// a log file is already open.
bool openLogFile(const std::string& path);

// Appends the listener; the same listener may be added more than once.
void addLogListener(ILogListener* listener);
// Removes every occurrence of the listener.
void removeLogListener(ILogListener* listener);

// Writes "hh:mm:ss [source] text" as one line to the log file (when open, flushed at
// once) and passes the message to every listener in registration order. Messages
// report failures unless told otherwise; errors and warnings also go to standard error.
// The source names the subsystem in lower-case words, one constant per file: engine,
// settings, window, game, scene, resource, graphics, deferred renderer, forward renderer,
// overlay, screenshot. Source and text are written as one line whatever they hold:
// control characters become escapes (\n, \x00, ...), and a text longer than 2 KiB keeps
// its start and end around a note of how much was left out.
void logMessage(const std::string& source, const std::string& text, ELogLevel level = ELogLevel::Error);

} // namespace halvorn
