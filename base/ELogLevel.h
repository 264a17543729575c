#pragma once

// How bad a log message is. Errors are also written to standard error, so that a
// user whose program ended with exit code 1 sees why without opening the log.
enum class ELogLevel
{
    Info = 0,
    Error = 1
};
