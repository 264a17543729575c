/*
 * Two helpers for file names: one takes the extension off a path by text alone, the other formats
 * the current local time.
 */
#include "halvorn/base/FileUtils.h"

#include <ctime>

namespace halvorn
{

std::string getFileExtension(const std::string& path)
{
    const auto dot = path.rfind('.');
    if (dot == std::string::npos)
    {
        return {};
    }
    // "v1.2/readme" has its last dot at 2 and its last slash at 4, so it has no extension.
    const auto slash = path.rfind('/');
    if (slash != std::string::npos && slash > dot)
    {
        return {};
    }
    return path.substr(dot + 1);
}

std::string getTimestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%Y%m%d%H%M%S", &local);
    return std::string(buffer, length);
}

} // namespace halvorn
