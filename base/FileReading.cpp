/*
 * Loads regular files whole into a string, giving the caller a short reason on failure that it can
 * pass on to the log.
 */
#include "base/FileReading.h"

#include "base/Log.h"

#include <filesystem>
#include <fstream>
#include <iterator>

bool isRegularFile(const std::string& path)
{
    // With the error_code overload an inaccessible path yields false instead of an exception.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool readWholeFile(const std::string& path, std::string& content, std::string& reason)
{
    if (!isRegularFile(path))
    {
        reason = "no such file (or not a regular file)";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
    {
        reason = "cannot be opened";
        return false;
    }
    content.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // Reaching the end does not set bad, so an empty file succeeds with empty content. After a
    // real read error, content may hold a partial file.
    if (file.bad())
    {
        reason = "cannot be read";
        return false;
    }
    return true;
}

void logLoadFailure(const std::string& path, const std::string& reason)
{
    logMessage(ResourceLogSource, path + ": " + reason);
}
