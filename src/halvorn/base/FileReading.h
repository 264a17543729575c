#pragma once

#include <cstdint>
#include <string>

namespace halvorn
{

// Name used as the source of every log line of the resource readers.
constexpr const char* ResourceLogSource = "resource";

// What a reader reads, with the largest file of that kind it accepts. The limits are
// far above what real files of each kind need and far below what would exhaust memory:
// a size is checked before anything is read, so a huge or endless file costs nothing.
struct FileKind
{
    const char* name;
    std::uint64_t maxBytes;
};

constexpr std::uint64_t MiB = 1024 * 1024;
// Startup, material, model and shader program files: each named as what it is.
constexpr FileKind SettingsFile{"settings file", 4 * MiB};
constexpr FileKind StartupFile{"startup file", SettingsFile.maxBytes};
constexpr FileKind MaterialFile{"material file", SettingsFile.maxBytes};
constexpr FileKind ModelFile{"model file", SettingsFile.maxBytes};
constexpr FileKind ShaderProgramFile{"shader program file", SettingsFile.maxBytes};
constexpr FileKind WorldFile{"world file", 64 * MiB};
// A GLSL stage source, each file it includes, and the source with its includes expanded.
constexpr FileKind ShaderSource{"shader source", 32 * MiB};
constexpr FileKind MeshFile{"mesh file", 256 * MiB};
constexpr FileKind ImageFile{"image file", 256 * MiB};

// Told of every file readWholeFile has read, with what it read: a recorded run keeps a
// digest of the data that made it. Called on the reading thread, after the read.
class IFileReadObserver
{
public:
    virtual void onFileRead(const std::string& path, const FileKind& kind, const std::string& content) = 0;

protected:
    ~IFileReadObserver() = default;
};

// The one observer of file reads, or null for none (the default); the caller keeps it
// alive until it is replaced or cleared. Set and cleared on the main thread, before and
// after the reads it should see.
void setFileReadObserver(IFileReadObserver* observer);

// Reads a whole file, which must be a regular file (a FIFO would block the reader, a
// device could stream forever, a socket cannot be opened) no larger than the kind allows,
// named by a path without a NUL byte (which would name another file). False with a short
// reason naming the cause (the system's own for a file that cannot be opened, with the
// places looked for a "data/..." file found in no data folder) otherwise. A "data/..."
// path is read from the data folders (DataFolders.h).
bool readWholeFile(const std::string& path, const FileKind& kind, std::string& content, std::string& reason);

// "33554432 bytes (32 MiB) a shader source may have", for messages about a limit.
std::string describeLimit(const FileKind& kind);

// logMessage under ResourceLogSource as "<path>: <reason>".
void logLoadFailure(const std::string& path, const std::string& reason);

} // namespace halvorn
