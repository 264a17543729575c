#include "halvorn/engine/CLiveReload.h"

#include "halvorn/base/FileReading.h"
#include "halvorn/base/FileWarnings.h"
#include "halvorn/base/ILogListener.h"
#include "halvorn/base/Log.h"
#include "halvorn/resource/CResourceManager.h"

namespace halvorn
{

namespace
{
constexpr const char* LogSource = "engine";
// Lines kept per file; a compile log can run long.
constexpr std::size_t MaxLinesPerFile = 6;

// Keeps the errors and warnings logged while it exists.
class CProblemCollector : public ILogListener
{
public:
    CProblemCollector() { addLogListener(this); }
    ~CProblemCollector() override { removeLogListener(this); }
    CProblemCollector(const CProblemCollector&) = delete;
    CProblemCollector& operator=(const CProblemCollector&) = delete;

    void notify(const std::string& /*source*/, std::uint32_t level, std::uint32_t, std::uint32_t,
                const std::string& text) override
    {
        const bool error = level == static_cast<std::uint32_t>(ELogLevel::Error);
        if (error || level == static_cast<std::uint32_t>(ELogLevel::Warning))
        {
            (error ? m_errors : m_warnings).push_back(text);
        }
    }
    std::vector<std::string>& errors() { return m_errors; }
    std::vector<std::string>& warnings() { return m_warnings; }

private:
    std::vector<std::string> m_errors;
    std::vector<std::string> m_warnings;
};

void keepFirst(std::vector<std::string>& lines)
{
    if (lines.size() > MaxLinesPerFile)
    {
        const std::size_t more = lines.size() - MaxLinesPerFile + 1;
        lines.resize(MaxLinesPerFile - 1);
        lines.push_back("... and " + std::to_string(more) + " more in the log");
    }
}
} // namespace

CLiveReload::CLiveReload(CResourceManager& resources) : m_resources(resources)
{
    if (!m_watcher.isWatching())
    {
        logMessage(LogSource, "live reload is off: " + m_watcher.getFailure(), ELogLevel::Warning);
        return;
    }
    // At once, not at the first frame: a file changed (or its folder removed) before that
    // would otherwise go unheard.
    m_knownFiles = m_resources.getLoadedFileCount();
    watchLoadedFiles();
}

void CLiveReload::setWorld(const std::string& path, std::function<bool()> reload)
{
    m_worldFile = path;
    m_reloadWorld = std::move(reload);
    m_watcher.watch(path);
}

void CLiveReload::setUseTest(std::function<bool(const std::string&)> isUsed)
{
    m_isUsed = std::move(isUsed);
}

void CLiveReload::expectWrite(const std::string& path, const std::string& content)
{
    m_expectedWrites[path] = content;
}

void CLiveReload::watchLoadedFiles()
{
    for (const std::string& file : m_resources.getLoadedFiles())
    {
        m_watcher.watch(file);
    }
}

bool CLiveReload::isUsed(const std::string& path) const
{
    return path == m_worldFile || !m_isUsed || m_isUsed(path);
}

bool CLiveReload::update(double now)
{
    if (!m_watcher.isWatching())
    {
        return false;
    }
    // New files are loaded rarely (a world, a material naming a new image); only then
    // is the list walked again.
    const std::size_t known = m_resources.getLoadedFileCount();
    if (known != m_knownFiles)
    {
        m_knownFiles = known;
        watchLoadedFiles();
    }
    const std::vector<std::string> changed = m_watcher.poll(now);
    if (changed.empty())
    {
        return false;
    }
    const std::vector<FileMessage> before = getMessages();
    for (const std::string& path : changed)
    {
        reload(path);
    }
    // A reload can leave files unused: a material that names another image, a world
    // without an object.
    forgetUnusedFiles();
    return getMessages() != before;
}

void CLiveReload::reload(const std::string& path)
{
    const auto expected = m_expectedWrites.find(path);
    if (expected != m_expectedWrites.end())
    {
        std::string content, reason;
        const bool ours = readWholeFile(path, WorldFile, content, reason) && content == expected->second;
        m_expectedWrites.erase(expected);
        if (ours)
        {
            m_reports.erase(path);
            logMessage(LogSource, "took " + path + " as saved, without loading it again", ELogLevel::Info);
            return;
        }
    }
    if (!isUsed(path))
    {
        m_reports.erase(path);
        logMessage(LogSource, path + " changed; nothing loaded uses it now", ELogLevel::Info);
        return;
    }
    // What is still wrong in the file is said again.
    forgetFileWarnings(path);
    CProblemCollector problems;
    const std::size_t rebuilds = m_resources.getModelSceneRebuilds();
    bool ok = m_resources.reloadFile(path);
    // A glTF file that now has other parts is placed again by loading the world again.
    const bool partsChanged = m_resources.getModelSceneRebuilds() != rebuilds;
    if ((path == m_worldFile || partsChanged) && m_reloadWorld)
    {
        ok = m_reloadWorld() && ok;
    }
    // A reader or compiler that fails always says why; a quiet failure is still one.
    ok = ok && problems.errors().empty();
    if (ok && problems.warnings().empty())
    {
        m_reports.erase(path);
        logMessage(LogSource, "reloaded " + path, ELogLevel::Info);
        return;
    }
    FileReport report;
    report.failed = !ok;
    report.lines = ok ? problems.warnings() : problems.errors();
    if (report.lines.empty())
    {
        report.lines.push_back(path + " could not be loaded again");
    }
    keepFirst(report.lines);
    m_reports[path] = report;
    // The reader has logged the failure itself; this line says what the program does about it.
    logMessage(LogSource,
               ok ? "reloaded " + path + " with warnings"
                  : "reloading " + path + " failed; the last good version stays in use",
               ELogLevel::Info);
}

void CLiveReload::forgetUnusedFiles()
{
    for (auto report = m_reports.begin(); report != m_reports.end();)
    {
        report = isUsed(report->first) ? std::next(report) : m_reports.erase(report);
    }
}

std::vector<FileMessage> CLiveReload::getMessages() const
{
    std::vector<FileMessage> messages;
    for (const bool failures : {true, false})
    {
        for (const auto& [path, report] : m_reports)
        {
            if (report.failed != failures || report.dismissed)
            {
                continue;
            }
            messages.push_back({failures
                                    ? "Changed file failed: " + path + " (the last good version is in use)"
                                    : "Changed file taken with warnings: " + path,
                                failures});
            for (const std::string& line : report.lines)
            {
                messages.push_back({"  " + line, failures});
            }
        }
    }
    return messages;
}

void CLiveReload::dismissMessages()
{
    for (auto& entry : m_reports)
    {
        entry.second.dismissed = true;
    }
}

} // namespace halvorn
