#pragma once

#include <string>
#include <vector>

namespace halvorn
{

// Where every `#include "name"` is looked up.
constexpr const char* ShaderIncludeFolder = "data/shader/include/";

// The lines of included file n are numbered from n * IncludeLineSpan + 1 (and given source
// string n as well): some drivers (Mesa) report an error's line but not its source string,
// so the line alone must tell the file. No shader file comes near this many lines.
constexpr int IncludeLineSpan = 100000;

// Replaces each `#include "name"` (exactly one space, double quotes) with the content
// of ShaderIncludeFolder + name; included files are not expanded in their turn: one that
// holds a directive of its own (outside comments) is refused, naming it and its line, as
// is a text or an included file with a NUL byte (the driver would stop reading there).
// A directive that begins a line is wrapped in #line directives, so that the compiler
// counts the included lines as lines of a source string of their own (1, 2, ... in the
// order the files first appear, numbered as IncludeLineSpan says) and the lines after it
// as lines of the text, source string 0, again (unless only blanks and comments come
// before it: the included file may hold the #version line, which nothing else may precede); after a directive in the middle of a line
// the text's count resumes at the start of the next line. False when an included file cannot be read (each is
// read as a shader source) or the expanded text grows beyond what a shader source may have; `output` then
// holds only part of the text.
bool expandIncludes(const std::string& source, std::string& output);

// The same, naming the include that failed in `failedName` and saying why in `reason`.
bool expandIncludes(const std::string& source, std::string& output, std::string& failedName,
                    std::string& reason);

// The same, with the path of each included file in `includes`, one per source string
// from 1 on (also a file included in the middle of a line, which is counted as part of
// that line).
bool expandIncludes(const std::string& source, std::string& output, std::string& failedName,
                    std::string& reason, std::vector<std::string>& includes);

} // namespace halvorn
