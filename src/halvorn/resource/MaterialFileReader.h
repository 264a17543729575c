#pragma once

#include <string>

namespace halvorn
{

// Reads the five image paths of a material file (empty for an empty slot): the INI
// form when the path contains ".ini", else the JSON form when it contains ".json".
// False (one log line naming the file) when it cannot be read or parsed.
bool readMaterialFile(const std::string& path, std::string& base, std::string& normal, std::string& specular,
                      std::string& glow, std::string& alpha);

} // namespace halvorn
