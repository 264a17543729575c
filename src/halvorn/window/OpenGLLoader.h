#pragma once

#include <cstdio>

namespace halvorn
{

// Entry points come from libepoxy, which resolves them lazily on first call; what is
// left to do once a context is current is to make sure it is recent enough.

// True for version 4.3 or later. Otherwise writes the three-line advice to `err`
// (standard error in the program) and returns false.
bool checkOpenGLVersion(int major, int minor, std::FILE* err);

// Checks the current context's version (writing the advice to standard error when it
// is too old) and touches its extension list; true when the context is usable.
bool loadOpenGL();

} // namespace halvorn
