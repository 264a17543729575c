#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace halvorn
{

// Writing files whole or not at all. A file is written under a temporary name in its own
// folder, every write, the sync and the close are checked, and only then is it renamed
// over its real name: a full disk, a quota or a vanished folder leaves the old file (or
// none) in place, never a cut-short one. Reasons are the system's own words, as
// "cannot be written (No space left on device)"; the caller names the file.

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, std::string& reason);
bool writeFileAtomically(const std::string& path, const std::string& content, std::string& reason);
bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& reason);

// Makes the folder (and the folders above it) unless it exists; false with the reason
// when it cannot be made or the name is taken by something else: a file, or a link to
// nothing ("is a link to a missing ..." with the system's reason).
bool makeFolder(const std::string& path, std::string& reason);

// A folder filled under a temporary name beside its real one and renamed into place whole
// by commit(); until then, and whenever it is dropped uncommitted, nothing of it shows
// under the real name. The destructor removes an uncommitted folder with all it holds.
class CStagedFolder
{
public:
    // `finalPath` must not exist yet; its parent folder must.
    explicit CStagedFolder(std::string finalPath);
    ~CStagedFolder();
    CStagedFolder(const CStagedFolder&) = delete;
    CStagedFolder& operator=(const CStagedFolder&) = delete;

    // Makes the temporary folder; false with the reason.
    bool begin(std::string& reason);
    // Where to write the folder's files until commit().
    const std::string& getStagingPath() const { return m_stagingPath; }
    // Renames the folder to its real name; false with the reason (the name was taken
    // meanwhile, the folder above went away), the staging folder then removed.
    bool commit(std::string& reason);

private:
    void discard();

    std::string m_finalPath;
    std::string m_stagingPath;
    bool m_committed = false;
};

} // namespace halvorn
