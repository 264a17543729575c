#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace halvorn
{

// Tells which of the files it was asked to watch were written, replaced, created or
// removed, through inotify on the folders that hold them (an editor that saves by
// writing a new file and renaming it over the old one replaces the file, so the folder
// is watched rather than the file). Paths are reported exactly as they were added.
//
// A watched folder that is deleted or moved away (rm -rf and a copy back, a checkout
// that replaces it) is looked for again, a few times a second, until it is back; then it
// is watched again and every watched file in it is reported as changed, since it may hold
// anything now.
//
// poll() never blocks: a frame that polls while nothing changed costs one read that
// finds nothing. A burst of events for a file (a save is several) is reported once, when
// the file has been quiet for the settle time, so that a file is not read half-written.
class CFileWatcher
{
public:
    // Quiet time after the last event before a change is reported, in seconds.
    static constexpr double DefaultSettleSeconds = 0.1;
    // How often a folder that went away is looked for again, in seconds.
    static constexpr double LostFolderRetrySeconds = 0.2;

    explicit CFileWatcher(double settleSeconds = DefaultSettleSeconds);
    ~CFileWatcher();
    CFileWatcher(const CFileWatcher&) = delete;
    CFileWatcher& operator=(const CFileWatcher&) = delete;

    // False when inotify is not available (the reason in getFailure()).
    bool isWatching() const { return m_fd >= 0; }
    const std::string& getFailure() const { return m_failure; }

    // Watches the file (it need not exist yet), for a "data/..." path the one of the data
    // folder it is read from; false when its folder cannot be watched.
    bool watch(const std::string& path);
    bool isWatched(const std::string& path) const;
    std::size_t watchedCount() const { return m_paths.size(); }

    // The watched files that changed and have settled since the last call, at `now` seconds
    // on any steady clock; sorted, each once.
    std::vector<std::string> poll(double now);

private:
    struct Folder
    {
        // -1 while the folder is lost.
        int descriptor = -1;
        // File name within the folder -> the paths it was added as.
        std::map<std::string, std::set<std::string>> files;
    };
    void readEvents(double now);
    // The folder's watch ended (the folder was deleted, moved or unmounted).
    void loseFolder(int descriptor);
    // Watches the lost folders that are back; their files count as changed at `now`.
    void findLostFolders(double now);

    double m_settleSeconds;
    int m_fd = -1;
    std::string m_failure;
    // Folder as the paths spell it ("" for the working directory) -> its watch.
    std::map<std::string, Folder> m_folders;
    std::set<std::string> m_paths;
    // Path -> time of its last event, until reported.
    std::map<std::string, double> m_pending;
    // Folders whose watch ended, looked for again at most every LostFolderRetrySeconds.
    std::set<std::string> m_lostFolders;
    double m_lastSearch = -1.0e300;
};

} // namespace halvorn
