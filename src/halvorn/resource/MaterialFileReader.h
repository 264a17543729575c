#pragma once

#include <string>

namespace halvorn
{

struct MaterialFactors;

// Reads the five image paths of a material file (empty for an empty slot): the INI
// form when the path contains ".ini", else the JSON form when it contains ".json".
// The JSON form may also give factors the images are multiplied with, read into
// `factors` when it is given: "base_color_factor" (three numbers), "specular_factor"
// and "glow_factor" (one number each), every one 0 or more; one that is no such value
// is left at 1 with a warning. False (one log line naming the file) when the file
// cannot be read or parsed.
bool readMaterialFile(const std::string& path, std::string& base, std::string& normal, std::string& specular,
                      std::string& glow, std::string& alpha, MaterialFactors* factors = nullptr);

} // namespace halvorn
