#include "base/Log.h"

#include "base/ILogListener.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>
#include <vector>

namespace
{
// The one process-wide logging state: the run's file, its listeners and the lock
// that serialises them. The lock is recursive so that a listener may log.
struct LogState
{
    std::ofstream stream;
    std::vector<ILogListener*> listeners;
    std::recursive_mutex lock;
};

using Guard = std::lock_guard<std::recursive_mutex>;

std::string clockTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[16];
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%H:%M:%S", &local);
    return std::string(buffer, length);
}

LogState& logState()
{
    static LogState state;
    return state;
}
} // namespace

bool openLogFile(const std::string& path)
{
    LogState& state = logState();
    Guard guard(state.lock);
    if (state.stream.is_open())
    {
        return false;
    }
    state.stream.open(path, std::ios::out | std::ios::trunc);
    return state.stream.is_open();
}

void addLogListener(ILogListener* listener)
{
    LogState& state = logState();
    Guard guard(state.lock);
    state.listeners.push_back(listener);
}

void removeLogListener(ILogListener* listener)
{
    LogState& state = logState();
    Guard guard(state.lock);
    auto& list = state.listeners;
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

void logMessage(const std::string& source, const std::string& text, ELogLevel level)
{
    LogState& state = logState();
    Guard guard(state.lock);
    const std::string line = '[' + source + "] " + text;
    if (state.stream.is_open())
    {
        state.stream << clockTime() << ' ' << line << '\n';
        state.stream.flush();
    }
    if (level != ELogLevel::Info)
    {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    // A listener may remove itself or others while being notified: walk a snapshot
    // and skip whoever has left the list meanwhile.
    const std::vector<ILogListener*> snapshot = state.listeners;
    for (ILogListener* listener : snapshot)
    {
        const auto& live = state.listeners;
        if (std::find(live.begin(), live.end(), listener) != live.end())
        {
            listener->notify(source, static_cast<std::uint32_t>(level), 0, 0, text);
        }
    }
}
