#pragma once

#include <optional>
#include <string>
#include <vector>

namespace halvorn
{

/// @file
/// Where the files named "data/..." are read from.
///
/// The engine, its worlds, materials and shader programs name their files by paths that
/// start with "data/" ("data/shader/display_pass.ini", "data/mesh/demo_cube.obj"). Once
/// data folders are set, such a path is looked for in each folder in turn (the rest of the
/// path below the folder) and read from the first folder that has it. A program's own
/// files in the working directory's data/ and the engine's installed data are so used side
/// by side. Other paths, and every path while no folder is set, are read as written,
/// relative to the working directory.

/// The environment variable that names a data folder, as `--data DIR` does.
constexpr const char* DataFolderVariable = "HALVORN_DATA";

/// A place data may be in, and why it is looked at.
struct DataFolderCandidate
{
    /// The folder, as given or as built in (it need not exist).
    std::string path;
    /// "--data", "HALVORN_DATA", "working directory", "installed" or "source tree".
    std::string origin;
};

/// The places data is looked for, in order: the folder given with `--data` (when given),
/// the folder in HALVORN_DATA (when set), data/ in the working directory, the data of the
/// installed package the program was built against (registerInstalledDataFolder), the
/// installed data beside the running program (`<prefix>/share/halvorn/data` for
/// `<prefix>/bin`), the installed data of the prefix the engine was built for, and the
/// source tree's data/.
std::vector<DataFolderCandidate> dataFolderCandidates(const std::optional<std::string>& commandLineFolder);

/// Adds an installed data folder to the candidates, ahead of the built-in places. The
/// installed CMake package does it for every program built on it (before main), naming
/// its own data folder, so that a package installed or moved anywhere is found.
void registerInstalledDataFolder(const char* folder);

/// The candidates that are folders, as absolute paths, each once, in order. False with
/// `error` naming every place looked when there is none, or when the folder given with
/// `--data` is no folder (asked for by name, it is not passed over). A HALVORN_DATA that
/// names no folder is passed over with a line in `warnings`.
bool findDataFolders(const std::vector<DataFolderCandidate>& candidates, std::vector<std::string>& folders,
                     std::string& error, std::vector<std::string>& warnings);

/// findDataFolders over dataFolderCandidates, then setDataFolders with what was found:
/// the warnings are logged, the folders logged in order. False (nothing set) with
/// `error` as findDataFolders gives it.
bool setUpDataFolders(const std::optional<std::string>& commandLineFolder, std::string& error);

/// Sets the folders "data/..." paths are looked for in, in order; none (the default) reads
/// every path as written.
void setDataFolders(std::vector<std::string> folders);
/// The folders setDataFolders set, in order.
const std::vector<std::string>& getDataFolders();

/// The file to open for `path`: for a path starting with "data/" while data folders are
/// set, the file of that name in the first folder that has one (the path as written when
/// none has); any other path as written.
std::string resolveDataPath(const std::string& path);

/// "; looked for it in A and B" for a path that resolveDataPath looks up in the data
/// folders, naming the file in each; empty for any other path.
std::string describeDataSearch(const std::string& path);

} // namespace halvorn
