#include "halvorn/engine/CLiveReload.h"

#include "halvorn/base/ILogListener.h"
#include "halvorn/base/Log.h"
#include "halvorn/resource/CResourceManager.h"

namespace halvorn
{

namespace
{
constexpr const char* LogSource = "engine";
// Lines kept per failed file; a compile log can run long.
constexpr std::size_t MaxLinesPerFile = 6;

// Keeps the errors logged while it exists.
class CErrorCollector : public ILogListener
{
public:
    CErrorCollector() { addLogListener(this); }
    ~CErrorCollector() override { removeLogListener(this); }
    CErrorCollector(const CErrorCollector&) = delete;
    CErrorCollector& operator=(const CErrorCollector&) = delete;

    void notify(const std::string& /*source*/, std::uint32_t level, std::uint32_t, std::uint32_t,
                const std::string& text) override
    {
        if (level == static_cast<std::uint32_t>(ELogLevel::Error) && m_lines.size() < MaxLinesPerFile)
        {
            m_lines.push_back(text);
        }
    }
    std::vector<std::string>& lines() { return m_lines; }

private:
    std::vector<std::string> m_lines;
};
} // namespace

CLiveReload::CLiveReload(CResourceManager& resources) : m_resources(resources)
{
    if (!m_watcher.isWatching())
    {
        logMessage(LogSource, "live reload is off: " + m_watcher.getFailure(), ELogLevel::Warning);
    }
}

void CLiveReload::setWorld(const std::string& path, std::function<bool()> reload)
{
    m_worldFile = path;
    m_reloadWorld = std::move(reload);
    m_watcher.watch(path);
}

void CLiveReload::watchLoadedFiles()
{
    for (const std::string& file : m_resources.getLoadedFiles())
    {
        m_watcher.watch(file);
    }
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
    const auto before = m_failures;
    for (const std::string& path : changed)
    {
        reload(path);
    }
    return m_failures != before;
}

void CLiveReload::reload(const std::string& path)
{
    CErrorCollector errors;
    bool ok = m_resources.reloadFile(path);
    if (path == m_worldFile && m_reloadWorld)
    {
        ok = m_reloadWorld() && ok;
    }
    // A reader or compiler that fails always says why; a quiet failure is still one.
    ok = ok && errors.lines().empty();
    if (ok)
    {
        m_failures.erase(path);
        logMessage(LogSource, "reloaded " + path, ELogLevel::Info);
        return;
    }
    std::vector<std::string>& lines = errors.lines();
    if (lines.empty())
    {
        lines.push_back(path + " could not be loaded again");
    }
    m_failures[path] = lines;
    logMessage(LogSource, "reloading " + path + " failed; the last good version stays in use");
}

std::vector<std::string> CLiveReload::getMessages() const
{
    std::vector<std::string> messages;
    for (const auto& failure : m_failures)
    {
        messages.push_back("Changed file failed: " + failure.first + " (the last good version is in use)");
        for (const std::string& line : failure.second)
        {
            messages.push_back("  " + line);
        }
    }
    return messages;
}

} // namespace halvorn
