#pragma once

#include "halvorn/base/ELogLevel.h"

#include <string>

namespace halvorn
{

class ILogListener;

// The run's log file and the process-wide list of log listeners.

/// Opens a new log file at `path`, or at the first free "<name>_2.log", "<name>_3.log", ...
/// when that name is taken: made exclusively, so that two runs started in the same second
/// never share (or truncate) a file. False when none can be made or a log file was opened
/// already. A missing folder is no fault (the log is optional) and says nothing; a folder
/// that takes no file says so once on standard error, and so does a log file that can no
/// longer be written (a full disk), after which the run goes on without it.
bool openLogFile(const std::string& path);
/// The log file opened, "" before.
std::string getLogFilePath();

/// Appends the listener; the same listener may be added more than once.
void addLogListener(ILogListener* listener);
/// Removes every occurrence of the listener.
void removeLogListener(ILogListener* listener);

/// Writes "hh:mm:ss [source] text" as one line to the log file (when open, flushed at
/// once) and passes the message to every listener in registration order. Messages
/// report failures unless told otherwise; errors and warnings also go to standard error.
/// The source names the subsystem in lower-case words, one constant per file: engine,
/// settings, window, game, scene, resource, graphics, deferred renderer, forward renderer,
/// overlay, screenshot. Source and text are written as one line whatever they hold:
/// control characters become escapes (\n, \x00, ...), and a text longer than 2 KiB keeps
/// its start and end around a note of how much was left out.
void logMessage(const std::string& source, const std::string& text, ELogLevel level = ELogLevel::Error);

/// The text with its control characters written as escapes (\n, \x1b, ...), as logMessage
/// writes them: for text from outside shown on a terminal without going through the log.
std::string escapeControlCharacters(const std::string& text);

} // namespace halvorn
