#pragma once

#include <string>

class ILogListener;

// The run's log file and the process-wide list of log listeners.

// Opens the log file, truncating an existing one; false when it cannot be opened or
// a log file is already open.
bool openLogFile(const std::string& path);

// Appends the listener; the same listener may be added more than once.
void addLogListener(ILogListener* listener);
// Removes every occurrence of the listener.
void removeLogListener(ILogListener* listener);

// Writes "[source]: text" as one line to the log file (when open) and passes the
// message to every listener in registration order.
void logMessage(const std::string& source, const std::string& text);
