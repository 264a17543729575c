#pragma once

#include "halvorn/base/CFileWatcher.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace halvorn
{

class CResourceManager;

// One line of the messages about changed files, for the screen: an error (a change that
// failed, drawn red) or a warning (a change taken with members that do nothing, yellow).
struct FileMessage
{
    std::string text;
    bool error = true;

    bool operator==(const FileMessage& other) const { return text == other.text && error == other.error; }
};

// Live reload: while the program runs, every file the resource manager read (shader
// programs and their sources with the files those include, materials, images, meshes)
// and the world file are watched; a change is taken up once the file has settled, well
// within a second. A change that fails (a source that does not compile, a broken JSON
// file, an unreadable image) leaves the last good version in use, is logged once as any
// failed load is, and stays among the messages for the screen until a later change of
// that file succeeds, nothing loaded uses the file any more, or the messages are
// dismissed; the warnings of a change that was taken stay likewise until the file is
// clean.
//
// A frame in which nothing changed costs one read of the watch that finds nothing and a
// look at how many files the resource manager holds.
class CLiveReload
{
public:
    explicit CLiveReload(CResourceManager& resources);

    // The world file and what loads it again (the demo's world, the camera kept).
    void setWorld(const std::string& path, std::function<bool()> reload);
    // Whether anything loaded still uses a file (a mesh, material or image that no scene
    // reaches any more does not): a change of a file nothing uses is not read, and its
    // messages go. Without it every file counts as used.
    void setUseTest(std::function<bool(const std::string&)> isUsed);
    // The next change of `path` that leaves exactly `content` in it was made by the
    // program itself (the inspector saved the world): it is taken as it is, without
    // loading the file again.
    void expectWrite(const std::string& path, const std::string& content);

    // Once a frame, `now` in seconds on a steady clock. True when the messages changed.
    bool update(double now);

    // What failed and is still failing, and what was taken with warnings, a few lines
    // per file (the failures first): for the screen.
    std::vector<FileMessage> getMessages() const;
    // Hides every message shown now; a file's later change shows its own again.
    void dismissMessages();
    bool isWatching() const { return m_watcher.isWatching(); }

private:
    struct FileReport
    {
        bool failed = false;
        std::vector<std::string> lines;
        bool dismissed = false;
    };

    void watchLoadedFiles();
    // Reloads one changed file; the failures and warnings logged meanwhile are kept for
    // the screen.
    void reload(const std::string& path);
    // Drops the reports of files nothing uses any more.
    void forgetUnusedFiles();
    bool isUsed(const std::string& path) const;

    CResourceManager& m_resources;
    CFileWatcher m_watcher;
    std::size_t m_knownFiles = 0;
    std::string m_worldFile;
    std::function<bool()> m_reloadWorld;
    std::function<bool(const std::string&)> m_isUsed;
    std::map<std::string, std::string> m_expectedWrites;
    // File -> what its last reload said, when it failed or warned.
    std::map<std::string, FileReport> m_reports;
};

} // namespace halvorn
