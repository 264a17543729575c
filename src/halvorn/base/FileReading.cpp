/*
 * Turns a path into the file's bytes, or into a short reason that fits after the path in a log
 * line. readWholeFile resolves the path through the data folders, opens it, checks type and size
 * on the open descriptor, and hands over to readAll, which copes with a file whose size changes
 * meanwhile. The caller's string is replaced once the read has succeeded, and then the observer,
 * if one is set, is told. The observer pointer is the one piece of state kept between calls.
 */
#include "halvorn/base/FileReading.h"

#include "halvorn/base/DataFolders.h"
#include "halvorn/base/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace halvorn
{

namespace
{
// Not owned, and read without a lock: changing it while another thread is reading files would be a
// race.
IFileReadObserver* g_readObserver = nullptr;

// Closes the descriptor however the read ends.
class CFileDescriptor
{
public:
    // Takes ownership of the descriptor. A negative value from a failed open is accepted, and the
    // destructor then closes nothing.
    explicit CFileDescriptor(int fd) : m_fd(fd) {}
    ~CFileDescriptor()
    {
        if (m_fd >= 0)
        {
            close(m_fd);
        }
    }
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Words that complete "is ..., not a regular file". Both callers have already ruled out a regular
// file, so the last return covers the types not tested here.
const char* fileTypeName(mode_t mode)
{
    if (S_ISDIR(mode))
    {
        return "a directory";
    }
    if (S_ISFIFO(mode))
    {
        return "a FIFO";
    }
    if (S_ISCHR(mode))
    {
        return "a character device";
    }
    if (S_ISBLK(mode))
    {
        return "a block device";
    }
    if (S_ISSOCK(mode))
    {
        return "a socket";
    }
    return "not a plain file";
}

std::string systemReason(const char* what, int error)
{
    return std::string(what) + " (" + std::strerror(error) + ")";
}

std::string tooLarge(std::uint64_t size, const FileKind& kind)
{
    return "is " + std::to_string(size) + " bytes, more than the " + describeLimit(kind);
}

// Reads to the end, never more than `limit` + 1 bytes: the file may have grown since it
// was measured.
bool readAll(int fd, std::uint64_t expected, const FileKind& kind, std::string& content, std::string& reason)
{
    // One byte more than the measured size lets an unchanged file finish without growing the
    // buffer: for 10 bytes the buffer is 11, the first read fills 10, and the next has one byte of
    // room and returns 0, the end of the file.
    const std::uint64_t limit = kind.maxBytes;
    content.resize(static_cast<std::size_t>(expected) + 1);
    std::size_t filled = 0;
    while (true)
    {
        if (filled == content.size())
        {
            // The buffer doubles up to limit + 1 bytes. Filling that last byte proves that the
            // file is over the limit, while a file of exactly `limit` bytes still passes.
            if (content.size() > limit)
            {
                reason = "grew while being read to more than the " + describeLimit(kind);
                return false;
            }
            content.resize(static_cast<std::size_t>(std::min<std::uint64_t>(limit + 1, content.size() * 2)));
        }
        const ssize_t got = read(fd, &content[filled], content.size() - filled);
        // A signal arrived before any byte was read; nothing is lost by asking again.
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        if (got < 0)
        {
            reason = systemReason("cannot be read", errno);
            return false;
        }
        if (got == 0)
        {
            // Cuts off the unused tail, which also covers a file that shrank after it was
            // measured.
            content.resize(filled);
            return true;
        }
        filled += static_cast<std::size_t>(got);
    }
}
} // namespace

bool readWholeFile(const std::string& path, const FileKind& kind, std::string& content, std::string& reason)
{
    if (path.find('\0') != std::string::npos)
    {
        reason = "cannot be opened (its name holds a NUL byte)";
        return false;
    }
    // Non-blocking, so that opening a FIFO does not wait for a writer; the type check
    // below refuses it before anything is read.
    CFileDescriptor fd(open(resolveDataPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
    {
        // Saved at once, because the stat below may overwrite errno.
        const int error = errno;
        // A socket cannot be opened at all, and the system then says "No such device or
        // address": say what the file is instead.
        struct stat status = {};
        if (error == ENXIO && stat(resolveDataPath(path).c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        {
            reason = std::string("is ") + fileTypeName(status.st_mode) + ", not a regular file";
            return false;
        }
        reason = systemReason("cannot be opened", error);
        if (error == ENOENT)
        {
            reason += describeDataSearch(path);
        }
        return false;
    }
    // Examines the open descriptor, not the path, so the file checked is the one read even if the
    // name is given to another file meanwhile.
    struct stat status = {};
    if (fstat(fd.get(), &status) != 0)
    {
        reason = systemReason("cannot be examined", errno);
        return false;
    }
    if (!S_ISREG(status.st_mode))
    {
        reason = std::string("is ") + fileTypeName(status.st_mode) + ", not a regular file";
        return false;
    }
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (size > kind.maxBytes)
    {
        reason = tooLarge(size, kind);
        return false;
    }
    try
    {
        // Read into a local string, so a failed read leaves the caller's `content` as it was.
        std::string text;
        if (!readAll(fd.get(), size, kind, text, reason))
        {
            return false;
        }
        content = std::move(text);
    }
    catch (const std::bad_alloc&)
    {
        reason = "does not fit in memory (" + std::to_string(size) + " bytes)";
        return false;
    }
    // The observer gets the path as the caller wrote it, not the resolved one.
    if (g_readObserver != nullptr)
    {
        g_readObserver->onFileRead(path, kind, content);
    }
    return true;
}

void setFileReadObserver(IFileReadObserver* observer)
{
    g_readObserver = observer;
}

std::string describeLimit(const FileKind& kind)
{
    std::string text = std::to_string(kind.maxBytes) + " bytes";
    // The MiB figure is added for whole multiples only: 4194304 gives "4194304 bytes (4 MiB)",
    // while 1500000 stays in bytes.
    if (kind.maxBytes >= MiB && kind.maxBytes % MiB == 0)
    {
        text += " (" + std::to_string(kind.maxBytes / MiB) + " MiB)";
    }
    const bool vowel = std::string("aeiou").find(kind.name[0]) != std::string::npos;
    return text + (vowel ? " an " : " a ") + kind.name + " may have";
}

void logLoadFailure(const std::string& path, const std::string& reason)
{
    // An empty path would show as nothing at all before the colon.
    logMessage(ResourceLogSource, (path.empty() ? std::string("\"\" (an empty path)") : path) + ": " + reason);
}

} // namespace halvorn
