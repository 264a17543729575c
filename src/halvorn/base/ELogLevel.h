#pragma once

namespace halvorn
{

/// How bad a log message is. Errors and warnings are also written to standard error, so
/// that a user sees why the program ended with exit code 1, or what it ignored, without
/// opening the log.
enum class ELogLevel
{
    Info = 0,
    Error = 1,
    /// Something the user wrote was not taken, and the program goes on without it.
    Warning = 2
};

} // namespace halvorn
