/*
 * Puts files and folders in place by building them under a temporary name in the same parent
 * folder and renaming them. For files, openTemporary claims a free name, writeAll fills it, and
 * writeFileAtomically syncs, closes and renames, removing the temporary file when a step fails.
 * CStagedFolder does the same for a folder over a longer time: begin() makes it, the caller fills
 * it, and commit() renames it or discard() deletes it. Staying in the same parent matters because
 * a rename does not work across file systems.
 */
#include "halvorn/base/FileWriting.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace halvorn
{

namespace
{
// Tries before giving up on finding a free temporary name (another process using the
// same pid after a crash, or names left behind by a killed run).
constexpr int MaxNameTries = 100;

std::string systemReason(const char* what, int error)
{
    return std::string(what) + " (" + std::strerror(error) + ")";
}

// "shots/a.png" -> "shots/" and "a.png".
void splitPath(const std::string& path, std::string& folder, std::string& name)
{
    // The folder keeps its slash, so folder + name gives the path back; without a slash the folder
    // is empty and the name is taken relative to the working directory.
    const std::size_t slash = path.find_last_of('/');
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".a.png.<pid>-<n>.tmp" beside the file: hidden, and never a name the program itself
// would pick for a file of its own.
std::string temporaryName(const std::string& path)
{
    // The process id separates running programs and the counter separates calls within one, so
    // each retry gets a new name.
    static std::atomic<unsigned> counter{0};
    std::string folder;
    std::string name;
    splitPath(path, folder, name);
    return folder + "." + name + "." + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".tmp";
}

// write may take fewer bytes than offered, so the loop goes on from what was taken. With size 0 it
// does nothing and succeeds, and `data` is then not read.
bool writeAll(int fd, const void* data, std::size_t size, std::string& reason)
{
    const auto* bytes = static_cast<const char*>(data);
    std::size_t written = 0;
    while (written < size)
    {
        const ssize_t put = write(fd, bytes + written, size - written);
        if (put < 0 && errno == EINTR)
        {
            continue;
        }
        if (put < 0)
        {
            reason = systemReason("cannot be written", errno);
            return false;
        }
        // Without this check a write that keeps returning 0 would loop forever.
        if (put == 0)
        {
            reason = "cannot be written (the system took no bytes)";
            return false;
        }
        written += static_cast<std::size_t>(put);
    }
    return true;
}

// Opens a new file under a free temporary name beside `path`; -1 with the reason.
int openTemporary(const std::string& path, std::string& temporary, std::string& reason)
{
    for (int attempt = 0; attempt < MaxNameTries; ++attempt)
    {
        temporary = temporaryName(path);
        // O_EXCL makes the open fail with EEXIST when the name is taken, instead of writing into
        // someone else's file.
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0)
        {
            return fd;
        }
        // Only a taken name is worth another try; a missing folder or a lack of rights would fail
        // the same way again.
        if (errno != EEXIST)
        {
            reason = systemReason("cannot be created", errno);
            return -1;
        }
    }
    reason = "cannot be created (no free temporary name beside it)";
    return -1;
}
} // namespace

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, std::string& reason)
{
    std::string temporary;
    const int fd = openTemporary(path, temporary, reason);
    if (fd < 0)
    {
        return false;
    }
    // A file system may take the bytes and only find at the sync or the close that it has
    // no room for them: each step is checked.
    bool ok = writeAll(fd, data, size, reason);
    // The sync comes before the rename, so that the real name does not come to stand for data that
    // has not reached the disk.
    if (ok && fsync(fd) != 0)
    {
        reason = systemReason("cannot be written", errno);
        ok = false;
    }
    // Closes the descriptor even after an earlier failure, but then keeps the first reason.
    if (close(fd) != 0 && ok)
    {
        reason = systemReason("cannot be written", errno);
        ok = false;
    }
    // rename replaces an existing file in one step: a reader opening `path` finds the old file or
    // the new one.
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        reason = systemReason("cannot be put in place", errno);
        ok = false;
    }
    if (!ok)
    {
        unlink(temporary.c_str());
    }
    return ok;
}

bool writeFileAtomically(const std::string& path, const std::string& content, std::string& reason)
{
    return writeFileAtomically(path, content.data(), content.size(), reason);
}

bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& reason)
{
    return writeFileAtomically(path, bytes.data(), bytes.size(), reason);
}

bool makeFolder(const std::string& path, std::string& reason)
{
    // stat follows links, so a link to an existing folder counts as a folder.
    struct stat status = {};
    if (stat(path.c_str(), &status) == 0)
    {
        if (S_ISDIR(status.st_mode))
        {
            return true;
        }
        reason = "is not a folder";
        return false;
    }
    // Kept because the lstat below may change errno. stat fails on a link whose target is missing,
    // while lstat sees the link itself.
    const int statError = errno;
    struct stat linkStatus = {};
    if (lstat(path.c_str(), &linkStatus) == 0 && S_ISLNK(linkStatus.st_mode))
    {
        reason = systemReason("is a link to a missing folder", statError);
        return false;
    }
    // Only a missing path goes on to be created; an error such as refused access is reported as it
    // is.
    if (statError != ENOENT)
    {
        reason = systemReason("cannot be examined", statError);
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error)
    {
        reason = "cannot be made (" + error.message() + ")";
        return false;
    }
    return true;
}

CStagedFolder::CStagedFolder(std::string finalPath) : m_finalPath(std::move(finalPath))
{
    // With a trailing slash, "out/world/" would split into folder "out/world/" and an empty name,
    // and the staging folder would be sought inside the final one instead of beside it.
    while (!m_finalPath.empty() && m_finalPath.back() == '/')
    {
        m_finalPath.pop_back();
    }
}

CStagedFolder::~CStagedFolder()
{
    discard();
}

// Drops an uncommitted staging folder from an earlier call first. mkdir fails on a taken name, so
// the folder it makes starts out empty and is this object's own.
bool CStagedFolder::begin(std::string& reason)
{
    discard();
    for (int attempt = 0; attempt < MaxNameTries; ++attempt)
    {
        const std::string candidate = temporaryName(m_finalPath);
        if (mkdir(candidate.c_str(), 0777) == 0)
        {
            m_stagingPath = candidate;
            return true;
        }
        if (errno != EEXIST)
        {
            reason = systemReason("cannot be created", errno);
            return false;
        }
    }
    reason = "cannot be created (no free temporary name beside it)";
    return false;
}

bool CStagedFolder::commit(std::string& reason)
{
    if (m_stagingPath.empty())
    {
        reason = "was never begun";
        return false;
    }
    // Never over a folder of the same name that appeared meanwhile.
    int result = renameat2(AT_FDCWD, m_stagingPath.c_str(), AT_FDCWD, m_finalPath.c_str(), RENAME_NOREPLACE);
    // The kernel or the file system does not know RENAME_NOREPLACE: look for the name first and
    // then use a plain rename.
    if (result != 0 && (errno == EINVAL || errno == ENOSYS))
    {
        struct stat status = {};
        if (lstat(m_finalPath.c_str(), &status) == 0)
        {
            // Set by hand so that the message below gives the same reason as a refused renameat2.
            errno = EEXIST;
        }
        else
        {
            result = std::rename(m_stagingPath.c_str(), m_finalPath.c_str());
        }
    }
    if (result != 0)
    {
        // The reason is made before discard(), whose file system calls may change errno.
        reason = systemReason("cannot be put in place", errno);
        discard();
        return false;
    }
    m_committed = true;
    m_stagingPath.clear();
    return true;
}

void CStagedFolder::discard()
{
    if (!m_committed && !m_stagingPath.empty())
    {
        // The error_code form reports file system errors without throwing, which matters because
        // the destructor comes through here.
        std::error_code ignored;
        std::filesystem::remove_all(m_stagingPath, ignored);
    }
    m_stagingPath.clear();
}

} // namespace halvorn
