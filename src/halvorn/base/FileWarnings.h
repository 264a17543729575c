#pragma once

#include <string>

namespace halvorn
{

// Logs "<path>: <text>" as a warning under `source`, once in a run however often the file
// is read (a shader program file is read again for every variant of it), until
// forgetFileWarnings is called for the file: it is being read again because it changed,
// and what is still wrong in it is said again.
void warnAboutFile(const char* source, const std::string& path, const std::string& text);
void forgetFileWarnings(const std::string& path);

} // namespace halvorn
