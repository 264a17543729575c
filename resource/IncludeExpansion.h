#pragma once

#include <string>

// Where every `#include "name"` is looked up.
constexpr const char* ShaderIncludeFolder = "data/shader/include/";

// Replaces each `#include "name"` (exactly one space, double quotes) with the content
// of ShaderIncludeFolder + name; included text is inserted as it is, not expanded again.
// False when an included file cannot be opened; `output` then holds only part of the text.
bool expandIncludes(const std::string& source, std::string& output);

// The same, naming the include that could not be opened in `failedName`.
bool expandIncludes(const std::string& source, std::string& output, std::string& failedName);
