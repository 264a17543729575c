#pragma once

#include <string>

namespace halvorn
{

// A path for a scratch file of this test process: in a folder of its own under the system's
// temporary folder (made on first use, removed with what it holds when the process ends), so
// that test processes run at the same time, by ctest or by another checkout's suite, never
// write over each other's files of the same name.
std::string testTempPath(const std::string& name);

} // namespace halvorn
