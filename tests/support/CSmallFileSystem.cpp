/*
 * Mounts a size-limited tmpfs on a folder, can use up its space with a filler file, and detaches
 * it again on destruction. Failure to mount is recorded in m_mounted and not thrown.
 */
#include "support/CSmallFileSystem.h"

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace halvorn
{

CSmallFileSystem::CSmallFileSystem(const std::string& folder, std::size_t bytes, bool readOnly)
    : m_folder(folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    m_mounted = mount("tmpfs", folder.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, options.c_str()) == 0;
}

CSmallFileSystem::~CSmallFileSystem()
{
    if (m_mounted)
    {
        umount2(m_folder.c_str(), MNT_DETACH);
    }
    std::error_code error;
    // Deletes only an empty folder, so it has to follow the unmount; if that did not happen and
    // files remain, they are left alone.
    std::filesystem::remove(m_folder, error);
}

bool CSmallFileSystem::fill(std::size_t leftBytes)
{
    const std::string path = m_folder + "/filler";
    // Appending lets a later fill call with a smaller leftBytes extend the same file. On a
    // read-only mount the open fails and fill returns false.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
    {
        return false;
    }
    const std::vector<char> block(512, 'f');
    while (true)
    {
        struct statvfs status = {};
        if (fstatvfs(fd, &status) != 0)
        {
            close(fd);
            return false;
        }
        const std::size_t free = static_cast<std::size_t>(status.f_bavail) * status.f_bsize;
        if (free <= leftBytes)
        {
            break;
        }
        // With 4096 bytes free and leftBytes at 4000 this writes 96 bytes. Space is taken in whole
        // pages, so the free count can drop below leftBytes, and is therefore read again on each
        // round.
        const std::size_t size = std::min(block.size(), free - leftBytes);
        // A failed write, as on a full disk, ends the loop but still counts as success.
        if (write(fd, block.data(), size) <= 0)
        {
            break;
        }
    }
    close(fd);
    return true;
}

} // namespace halvorn
