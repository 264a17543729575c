#pragma once

#include <string>

// Where every `#include "name"` is looked up.
constexpr const char* ShaderIncludeFolder = "data/shader/include/";

// Replaces each `#include "name"` (exactly one space, double quotes) with the content
// of ShaderIncludeFolder + name; included text is inserted as it is, not expanded again.
// False when an included file cannot be read (each is read as a shader source) or the
// expanded text grows beyond what a shader source may have; `output` then holds only
// part of the text.
bool expandIncludes(const std::string& source, std::string& output);

// The same, naming the include that failed in `failedName` and saying why in `reason`.
bool expandIncludes(const std::string& source, std::string& output, std::string& failedName,
                    std::string& reason);
