#pragma once

#include <string>

namespace halvorn
{

// Reads the "mesh" and "material" paths of a JSON model file. False (one log line
// naming the file) when it cannot be read, is not a JSON object, or either is not a string.
bool readModelFile(const std::string& path, std::string& mesh, std::string& material);

} // namespace halvorn
