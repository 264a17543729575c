/*
 * Drives real X windows from tests by running xdotool and import as child processes. The actions
 * go through runCommand, which spawns the program, polls for its exit and hands back the exit
 * code. The window actions reduce that code to a bool, while the two window searches repeat their
 * command until it prints an id or time runs out. The only state kept between calls is the X
 * connection, opened on first use and never closed here.
 */
#include "support/XSession.h"

#include <X11/Xlib.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace halvorn
{

namespace
{
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A read error ends the loop just as end of file does, so the caller gets whatever came before it.
std::string readAll(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = read(fd, buffer, sizeof buffer)) > 0)
    {
        text.append(buffer, static_cast<std::size_t>(count));
    }
    return text;
}

// Parsing stops at the first character that is no digit, so of several ids on separate lines the
// first one counts: "4194307\n4194311" gives 4194307. Empty or non-numeric output gives 0, which
// searchUntil takes as nothing found.
unsigned long firstWindow(const std::string& output)
{
    return std::strtoul(output.c_str(), nullptr, 10);
}

unsigned long searchUntil(const std::vector<std::string>& argv, double timeoutSeconds)
{
    const auto start = Clock::now();
    // The search runs at least once, even with a timeout of 0. The time is checked only between
    // runs, so a slow last command can overrun the limit by its own 5 seconds.
    do
    {
        std::string output;
        if (runCommand(argv, &output, 5.0) == 0 && firstWindow(output) != 0)
        {
            return firstWindow(output);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (secondsSince(start) < timeoutSeconds);
    return 0;
}

bool xdotool(std::vector<std::string> args)
{
    args.insert(args.begin(), "xdotool");
    return runCommand(args, nullptr, 10.0) == 0;
}
} // namespace

int runCommand(const std::vector<std::string>& argv, std::string* output, double timeoutSeconds)
{
    char outputFile[] = "/tmp/halvorn_cmd_XXXXXX";
    const int fd = mkstemp(outputFile);
    if (fd < 0)
    {
        return -1;
    }
    // The name goes at once, but the file lives on while a descriptor is open, so no return path
    // below has a file to delete.
    unlink(outputFile);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output goes to a file and not a pipe: nobody reads while the child runs, and a full pipe
    // would block it until the timeout. Its stderr stays that of the test program.
    posix_spawn_file_actions_adddup2(&actions, fd, STDOUT_FILENO);
    std::vector<char*> args;
    for (const std::string& arg : argv)
    {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    // posix_spawnp finds the end of the argument list by this null pointer.
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
    {
        close(fd);
        return -1;
    }
    const auto start = Clock::now();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0)
    {
        if (secondsSince(start) > timeoutSeconds)
        {
            kill(pid, SIGKILL);
            // SIGKILL ends the child, but it stays a zombie until it is waited for.
            waitpid(pid, &status, 0);
            close(fd);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (output != nullptr)
    {
        // Parent and child share one file offset, which now stands behind the child's output;
        // without the seek readAll would find nothing.
        lseek(fd, 0, SEEK_SET);
        *output = readAll(fd);
    }
    close(fd);
    // A child ended by a signal has no exit code and counts as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool holdXConnection()
{
    // Initialised once per process, so a first call that fails is remembered too, and setting
    // DISPLAY later changes nothing.
    static Display* const display = std::getenv("DISPLAY") != nullptr ? XOpenDisplay(nullptr) : nullptr;
    return display != nullptr;
}

bool haveXTools()
{
    return holdXConnection() && runCommand({"sh", "-c", "command -v xdotool && command -v import"}) == 0;
}

unsigned long findWindowByPid(int pid, double timeoutSeconds)
{
    return searchUntil({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)}, timeoutSeconds);
}

unsigned long findWindowByName(const std::string& name, double timeoutSeconds)
{
    // xdotool takes the name as a regular expression; the anchors keep "halvorn" from also
    // matching "halvorn input test".
    return searchUntil({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"}, timeoutSeconds);
}

bool focusWindow(unsigned long window)
{
    return xdotool({"windowfocus", "--sync", std::to_string(window)});
}

bool pressKey(unsigned long window, const std::string& key)
{
    // If focusing fails, no key is sent, as it would land in some other window.
    return focusWindow(window) && xdotool({"key", key});
}

bool keyDown(unsigned long window, const std::string& key)
{
    return focusWindow(window) && xdotool({"keydown", key});
}

bool holdKey(unsigned long window, const std::string& key, double seconds)
{
    // One xdotool run, so the time between press and release is the sleep alone and not
    // the start-up of a second process.
    return focusWindow(window) && xdotool({"keydown", key, "sleep", std::to_string(seconds), "keyup", key});
}

bool keyUp(unsigned long /*window*/, const std::string& key)
{
    // The key goes up wherever the focus is now: the window may already be gone
    // because of the press, and the key must not stay down.
    return xdotool({"keyup", key});
}

bool moveMouse(unsigned long window, int x, int y)
{
    return xdotool({"mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y)});
}

bool clickMouse(unsigned long window, int x, int y, int clicks)
{
    return xdotool({"mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y),
                    "click", "--repeat", std::to_string(clicks), "--delay", "80", "1"});
}

bool captureWindow(unsigned long window, const std::string& pngPath)
{
    return runCommand({"import", "-window", std::to_string(window), pngPath}, nullptr, 30.0) == 0;
}

} // namespace halvorn
