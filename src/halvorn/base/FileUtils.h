#pragma once

#include <string>

namespace halvorn
{

// The characters after the last '.', or empty when there is none or the last '/'
// comes after it (a dot in a folder name).
std::string getFileExtension(const std::string& path);

// Local time as "YYYYMMDDhhmmss", used for log and screenshot file names.
std::string getTimestamp();

} // namespace halvorn
