#include "halvorn/base/Log.h"

#include "halvorn/base/ILogListener.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace halvorn
{

namespace
{
// The one process-wide logging state: the run's file, its listeners and the lock
// that serialises them. The lock is recursive so that a listener may log.
struct LogState
{
    // The log file's descriptor, -1 while there is none (or after it failed).
    int fd = -1;
    std::string path;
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

// Longer texts keep their start and end: a path of megabytes would otherwise fill the
// log and the terminal, and the reason after it is what a reader needs.
constexpr std::size_t MaxLoggedBytes = 2048;
constexpr std::size_t KeptHeadBytes = 1536;
constexpr std::size_t KeptTailBytes = 384;

bool isUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::string shortened(const std::string& text)
{
    if (text.size() <= MaxLoggedBytes)
    {
        return text;
    }
    // Cut between characters, not inside a UTF-8 sequence.
    std::size_t headEnd = KeptHeadBytes;
    while (headEnd > 0 && isUtf8Continuation(text[headEnd]))
    {
        --headEnd;
    }
    std::size_t tailStart = text.size() - KeptTailBytes;
    while (tailStart < text.size() && isUtf8Continuation(text[tailStart]))
    {
        ++tailStart;
    }
    return text.substr(0, headEnd) + "[... " + std::to_string(tailStart - headEnd) + " bytes left out ...]" +
           text.substr(tailStart);
}

// One message is one line: control characters (a newline or a NUL in a file name
// could forge or cut lines) are written as escapes. The C1 controls, which UTF-8
// encodes as 0xC2 0x80..0x9F, count as control characters too.
std::string escaped(const std::string& text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (c >= 0x20 && c != 0x7F && !c1)
        {
            out += static_cast<char>(c);
            continue;
        }
        switch (c)
        {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
        {
            const auto code = c1 ? static_cast<unsigned char>(text[++i]) : c;
            out += "\\x";
            out += Hex[code >> 4];
            out += Hex[code & 0xF];
        }
        }
    }
    return out;
}

std::string cleaned(const std::string& text)
{
    return escaped(shortened(text));
}
} // namespace

namespace
{
// Names tried after the first is taken; beyond this many runs in one second something
// else is wrong.
constexpr int MaxLogNames = 1000;

// "log/a.log", 3 -> "log/a_3.log".
std::string numberedName(const std::string& path, int n)
{
    if (n == 1)
    {
        return path;
    }
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    const std::size_t cut = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : path.size();
    return path.substr(0, cut) + "_" + std::to_string(n) + path.substr(cut);
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Said on standard error alone: the log is what failed.
void sayLogFailure(const std::string& text)
{
    std::fprintf(stderr, "[engine] %s\n", escaped(text).c_str());
}

bool writeLine(int fd, const std::string& line)
{
    std::size_t written = 0;
    while (written < line.size())
    {
        const ssize_t put = write(fd, line.data() + written, line.size() - written);
        if (put < 0 && errno == EINTR)
        {
            continue;
        }
        if (put <= 0)
        {
            if (put == 0)
            {
                errno = ENOSPC;
            }
            return false;
        }
        written += static_cast<std::size_t>(put);
    }
    return true;
}
} // namespace

bool openLogFile(const std::string& path)
{
    LogState& state = logState();
    Guard guard(state.lock);
    if (state.fd >= 0 || !state.path.empty())
    {
        return false;
    }
    for (int n = 1; n <= MaxLogNames; ++n)
    {
        const std::string candidate = numberedName(path, n);
        const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0)
        {
            state.fd = fd;
            state.path = candidate;
            return true;
        }
        if (errno == EEXIST)
        {
            continue;
        }
        // Without the folder a run is simply not logged; a folder that is there but takes
        // no file is a fault worth a word.
        const int error = errno;
        struct stat status = {};
        if (error != ENOENT || stat(folderOf(path).c_str(), &status) == 0)
        {
            sayLogFailure(candidate + " cannot be created (" + std::strerror(error) + "); this run is not logged");
        }
        return false;
    }
    sayLogFailure("no free log file name beside " + path + "; this run is not logged");
    return false;
}

std::string getLogFilePath()
{
    LogState& state = logState();
    Guard guard(state.lock);
    return state.path;
}

std::string escapeControlCharacters(const std::string& text)
{
    return escaped(text);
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

void logMessage(const std::string& rawSource, const std::string& rawText, ELogLevel level)
{
    LogState& state = logState();
    Guard guard(state.lock);
    const std::string source = cleaned(rawSource);
    const std::string text = cleaned(rawText);
    const std::string line = '[' + source + "] " + text;
    if (state.fd >= 0 && !writeLine(state.fd, clockTime() + ' ' + line + '\n'))
    {
        // Once: a full disk would otherwise add a complaint to every message.
        const int error = errno;
        close(state.fd);
        state.fd = -1;
        sayLogFailure(state.path + " cannot be written (" + std::strerror(error) + "); the log of this run ends here");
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

} // namespace halvorn
