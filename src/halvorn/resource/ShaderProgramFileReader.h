#pragma once

#include <string>

namespace halvorn
{

// Reads the `file` value of the sections vertex, tess_control, tess_evaluation,
// geometry and fragment (empty when absent). False (one log line naming the file) when
// the path has no ".ini", the INI file cannot be read, or vertex or fragment is empty.
bool readShaderProgramFile(const std::string& path, std::string& vertex, std::string& tessControl,
                           std::string& tessEvaluation, std::string& geometry, std::string& fragment);

} // namespace halvorn
