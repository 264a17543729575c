#pragma once

#include <cstddef>
#include <string>

namespace halvorn
{

// A tmpfs of a few KiB mounted on a fresh folder, for tests of what the program does
// when a disk runs full or is read-only: real ENOSPC and EROFS from the kernel, not a
// mock. Mounting needs root (or the capability); without it isMounted() is false and the
// test skips. Unmounted (lazily, so that a file still open does not keep it) and removed
// when dropped.
class CSmallFileSystem
{
public:
    // `bytes` of room (rounded up to pages by the kernel); read-only when asked.
    explicit CSmallFileSystem(const std::string& folder, std::size_t bytes, bool readOnly = false);
    ~CSmallFileSystem();
    CSmallFileSystem(const CSmallFileSystem&) = delete;
    CSmallFileSystem& operator=(const CSmallFileSystem&) = delete;

    bool isMounted() const { return m_mounted; }
    const std::string& getFolder() const { return m_folder; }
    // Fills the file system with a file until no more than `leftBytes` are free.
    bool fill(std::size_t leftBytes = 0);

private:
    std::string m_folder;
    bool m_mounted = false;
};

} // namespace halvorn
