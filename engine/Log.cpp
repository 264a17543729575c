/*
 * Sends each message to the log file and the registered listeners under one lock, so that messages
 * from several threads do not mix. Listeners are held as plain pointers and are not owned. A
 * listener must be removed before it is destroyed.
 */
#include "engine/Log.h"

#include "engine/ILogListener.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <vector>

namespace
{
// The one process-wide logging state: the run's file, its listeners and the lock
// that serialises them.
struct LogState
{
    std::ofstream stream;
    std::vector<ILogListener*> listeners;
    std::mutex lock;
};

LogState& logState()
{
    // Built on first use, so logging also works from another static object's constructor.
    static LogState state;
    return state;
}
} // namespace

bool openLogFile(const std::string& path)
{
    LogState& state = logState();
    std::lock_guard<std::mutex> guard(state.lock);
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
    std::lock_guard<std::mutex> guard(state.lock);
    state.listeners.push_back(listener);
}

void removeLogListener(ILogListener* listener)
{
    LogState& state = logState();
    std::lock_guard<std::mutex> guard(state.lock);
    auto& list = state.listeners;
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

void logMessage(const std::string& source, const std::string& text)
{
    LogState& state = logState();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.stream.is_open())
    {
        state.stream << '[' << source << "]: " << text << '\n';
        // Flushed per line, so that the lines written before a crash are in the file.
        state.stream.flush();
    }
    // Listeners run with the lock held, and the mutex is not recursive: notify must not call any
    // of this file's functions.
    for (ILogListener* listener : state.listeners)
    {
        listener->notify(source, 0, 0, 0, text);
    }
}
