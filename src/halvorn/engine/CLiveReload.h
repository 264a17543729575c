#pragma once

#include "halvorn/base/CFileWatcher.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace halvorn
{

class CResourceManager;

// Live reload: while the program runs, every file the resource manager read (shader
// programs and their sources with the files those include, materials, images, meshes)
// and the world file are watched; a change is taken up once the file has settled, well
// within a second. A change that fails (a source that does not compile, a broken JSON
// file, an unreadable image) leaves the last good version in use, is logged as any
// failed load is, and stays among the messages for the screen until a later change of
// that file succeeds.
//
// A frame in which nothing changed costs one read of the watch that finds nothing and a
// look at how many files the resource manager holds.
class CLiveReload
{
public:
    explicit CLiveReload(CResourceManager& resources);

    // The world file and what loads it again (the demo's world, the camera kept).
    void setWorld(const std::string& path, std::function<bool()> reload);

    // Once a frame, `now` in seconds on a steady clock. True when the messages changed.
    bool update(double now);

    // What failed and is still failing, a few lines per file: for the screen.
    std::vector<std::string> getMessages() const;
    bool isWatching() const { return m_watcher.isWatching(); }

private:
    void watchLoadedFiles();
    // Reloads one changed file; the failures logged meanwhile are kept for the screen.
    void reload(const std::string& path);

    CResourceManager& m_resources;
    CFileWatcher m_watcher;
    std::size_t m_knownFiles = 0;
    std::string m_worldFile;
    std::function<bool()> m_reloadWorld;
    // File -> the error lines of its last, failed, reload.
    std::map<std::string, std::vector<std::string>> m_failures;
};

} // namespace halvorn
