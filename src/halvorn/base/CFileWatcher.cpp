/*
 * Reports changed files by watching their folders through one non-blocking inotify descriptor.
 * watch() files each path under its folder and name; poll() then reads the waiting events,
 * searches for lost folders and hands out the paths that have been quiet long enough. Events and
 * refound folders both work by writing a time into m_pending, which poll() empties as paths
 * settle. The times come from the caller, so successive polls need the same clock.
 */
#include "halvorn/base/CFileWatcher.h"

#include "halvorn/base/DataFolders.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace halvorn
{

namespace
{
// IN_MOVE_SELF: the folder was renamed; its watch would follow it to its new name.
constexpr std::uint32_t FolderEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MODIFY | IN_MOVE_SELF;

// An empty folder stands for the working directory, which inotify needs as a real path. The
// pointer is valid as long as the argument is.
const char* folderName(const std::string& folder)
{
    return folder.empty() ? "." : folder.c_str();
}

// "data/world/a.json" -> "data/world" and "a.json"; "a.json" -> "" and "a.json".
void splitPath(const std::string& path, std::string& folder, std::string& name)
{
    const std::size_t slash = path.find_last_of('/');
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

CFileWatcher::CFileWatcher(double settleSeconds) : m_settleSeconds(settleSeconds)
{
    // Without IN_NONBLOCK the read loop in readEvents would hang once the queue is empty;
    // IN_CLOEXEC keeps the descriptor out of programs started later.
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
    {
        m_failure = std::string("inotify is not available: ") + std::strerror(errno);
    }
}

CFileWatcher::~CFileWatcher()
{
    if (m_fd >= 0)
    {
        close(m_fd);
    }
}

bool CFileWatcher::watch(const std::string& path)
{
    if (m_fd < 0 || path.empty())
    {
        return false;
    }
    if (m_paths.count(path) != 0)
    {
        return true;
    }
    // The file that is read for the path: a "data/..." path may be in any data folder.
    std::string folder;
    std::string name;
    splitPath(resolveDataPath(path), folder, name);
    auto found = m_folders.find(folder);
    // One watch serves all files of a folder. If the folder is lost at the moment, the file is
    // still filed under it and is reported when the folder returns.
    if (found == m_folders.end())
    {
        const int descriptor = inotify_add_watch(m_fd, folderName(folder), FolderEvents);
        if (descriptor < 0)
        {
            m_failure =
                "cannot watch " + (folder.empty() ? std::string(".") : folder) + ": " + std::strerror(errno);
            return false;
        }
        // Two spellings of one folder share the kernel's watch and its descriptor.
        found = m_folders.emplace(folder, Folder()).first;
        found->second.descriptor = descriptor;
    }
    // Different added paths can lead to the same file, such as a "data/..." path and its resolved
    // form; each is kept and reported.
    found->second.files[name].insert(path);
    m_paths.insert(path);
    return true;
}

bool CFileWatcher::isWatched(const std::string& path) const
{
    return m_paths.count(path) != 0;
}

void CFileWatcher::readEvents(double now)
{
    // Aligned because the events are read in place through an inotify_event pointer.
    alignas(inotify_event) char buffer[8192];
    while (true)
    {
        const ssize_t length = read(m_fd, buffer, sizeof(buffer));
        // An empty queue gives -1 here, the normal way out.
        if (length <= 0)
        {
            return;
        }
        for (ssize_t offset = 0; offset < length;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            // The event's len counts the name with its padding, so this lands on the next event;
            // it is done before the checks because they use continue.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if ((event->mask & (IN_IGNORED | IN_MOVE_SELF)) != 0)
            {
                loseFolder(event->wd);
                continue;
            }
            // An event about the folder itself carries no name to look up.
            if (event->len == 0)
            {
                continue;
            }
            // Every folder spelled with this descriptor (a folder added twice differently).
            for (auto& entry : m_folders)
            {
                if (entry.second.descriptor != event->wd)
                {
                    continue;
                }
                const auto file = entry.second.files.find(event->name);
                if (file != entry.second.files.end())
                {
                    for (const std::string& path : file->second)
                    {
                        // A newer event overwrites the time and so restarts the quiet period.
                        m_pending[path] = now;
                    }
                }
            }
        }
    }
}

void CFileWatcher::loseFolder(int descriptor)
{
    bool found = false;
    for (auto& entry : m_folders)
    {
        if (entry.second.descriptor == descriptor)
        {
            // Cleared before the watch is removed: the removal queues an IN_IGNORED for the old
            // descriptor, which then matches no folder and does nothing.
            entry.second.descriptor = -1;
            m_lostFolders.insert(entry.first);
            found = true;
        }
    }
    // A folder moved away is still watched where it went: stop that.
    if (found)
    {
        inotify_rm_watch(m_fd, descriptor);
    }
}

void CFileWatcher::findLostFolders(double now)
{
    if (m_lostFolders.empty() || now - m_lastSearch < LostFolderRetrySeconds)
    {
        return;
    }
    m_lastSearch = now;
    for (auto it = m_lostFolders.begin(); it != m_lostFolders.end();)
    {
        // Looks up the name afresh, so a new folder put in the old one's place is found.
        const int descriptor = inotify_add_watch(m_fd, folderName(*it), FolderEvents);
        if (descriptor < 0)
        {
            ++it;
            continue;
        }
        Folder& folder = m_folders[*it];
        folder.descriptor = descriptor;
        for (const auto& file : folder.files)
        {
            for (const std::string& path : file.second)
            {
                m_pending[path] = now;
            }
        }
        it = m_lostFolders.erase(it);
    }
}

std::vector<std::string> CFileWatcher::poll(double now)
{
    std::vector<std::string> settled;
    if (m_fd < 0)
    {
        return settled;
    }
    // Events come first, so that a file written since the last poll gets its new time before it is
    // tested for being settled.
    readEvents(now);
    findLostFolders(now);
    for (auto it = m_pending.begin(); it != m_pending.end();)
    {
        // With 0.1 seconds to settle and a last event at 5.00, a poll at 5.05 keeps the path and
        // one at 5.12 reports it.
        if (now - it->second >= m_settleSeconds)
        {
            settled.push_back(it->first);
            it = m_pending.erase(it);
        }
        else
        {
            ++it;
        }
    }
    return settled;
}

} // namespace halvorn
