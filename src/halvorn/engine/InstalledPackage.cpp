// Compiled into every program built on the installed CMake package, which adds this file
// to the sources of Halvorn::engine with HALVORN_PACKAGE_DATA set to the data folder of
// that installation, wherever it was installed or moved to. So a program built against
// any installation reads the engine's data from it, before looking anywhere else built in.
// Not part of the engine's libraries: the build tree finds the source tree's data instead.
#include "halvorn/base/DataFolders.h"

#ifdef HALVORN_PACKAGE_DATA
namespace
{
const bool PackageDataRegistered = (halvorn::registerInstalledDataFolder(HALVORN_PACKAGE_DATA), true);
} // namespace
#endif
