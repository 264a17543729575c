/*
 * Starts the halvorn binary as a child process inside a temporary folder and drives it from
 * outside through X key presses, its files and its exit status. The sandbox half builds that
 * folder, mostly from symlinks into the repository, and swaps a link for a real copy before a
 * write passes through it. The run half forks and execs in its constructor, then polls: the window
 * is found by pid, progress is read from the log or the screenshots folder, and isRunning collects
 * the exit status that waitForExit returns. The waits build on each other, so a key press first
 * makes sure of the window, and usually of the main loop too.
 */
#include "program/ProgramRunner.h"

#include "support/XSession.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace halvorn
{

namespace fs = std::filesystem;

namespace
{
// A file that cannot be opened gives an empty string, so pollers can read a log or capture file
// before it exists.
std::string readWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void sleepSeconds(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

std::string makeTempFolder()
{
    // mkdtemp overwrites the X's in place, so it needs this writable string. On failure the path
    // stays empty, which the sandbox destructor checks before it removes anything.
    std::string pattern = fs::temp_directory_path().string() + "/halvorn_program_XXXXXX";
    const char* made = mkdtemp(pattern.data());
    return made != nullptr ? std::string(made) : std::string();
}
} // namespace

ProgramSandbox::ProgramSandbox() : m_path(makeTempFolder()) {}

ProgramSandbox::~ProgramSandbox()
{
    if (!m_path.empty() && std::getenv("HALVORN_KEEP_SANDBOX") == nullptr)
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
}

void ProgramSandbox::linkSourceData()
{
    const fs::path source = fs::path(HALVORN_SOURCE_DIR) / "data";
    fs::create_directories(fs::path(m_path) / "data");
    for (const auto& entry : fs::directory_iterator(source))
    {
        const fs::path target = fs::path(m_path) / "data" / entry.path().filename();
        // startup.ini is left out, so a run finds one only if the test writes it. Testing
        // symlink_status looks at the link itself, so even a dangling link counts as present, and
        // entries a test has already put there are kept.
        if (entry.path().filename() != "startup.ini" && !fs::exists(fs::symlink_status(target)))
        {
            fs::create_symlink(entry.path(), target);
        }
    }
}

void ProgramSandbox::copyFromSource(const std::string& relative)
{
    const fs::path target = fs::path(m_path) / relative;
    // Only the parents are materialized, since the target itself is replaced next. This has to
    // come before remove_all, which would otherwise reach through a linked parent folder into the
    // repository; a link as the last part is removed without touching what it points to.
    materialize(fs::path(relative).parent_path().string());
    fs::remove_all(target);
    fs::create_directories(target.parent_path());
    fs::copy(fs::path(HALVORN_SOURCE_DIR) / relative, target, fs::copy_options::recursive);
}

// Replaces every symlink on the way to `relative` by a real copy of what it points to.
void ProgramSandbox::materialize(const std::string& relative)
{
    // Goes from the outside in. For "data/world/uv.json", data is a real folder and is passed
    // over, data/world is a link and becomes a recursive copy, and uv.json is then looked up
    // inside that copy. Parts that do not exist are no symlinks and are skipped.
    fs::path walked = m_path;
    for (const fs::path& part : fs::path(relative))
    {
        walked /= part;
        if (fs::is_symlink(walked))
        {
            const fs::path source = fs::read_symlink(walked);
            fs::remove(walked);
            fs::copy(source, walked, fs::copy_options::recursive);
        }
    }
}

void ProgramSandbox::writeFile(const std::string& relative, const std::string& text)
{
    // The file's own name is walked too, so a linked file becomes a copy before the stream below
    // truncates it.
    materialize(relative);
    const fs::path target = fs::path(m_path) / relative;
    fs::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << text;
}

void ProgramSandbox::makeFolder(const std::string& relative)
{
    materialize(relative);
    fs::create_directories(fs::path(m_path) / relative);
}

std::string ProgramSandbox::readFile(const std::string& relative) const
{
    return readWholeFile((fs::path(m_path) / relative).string());
}

std::vector<std::string> ProgramSandbox::listFolder(const std::string& relative) const
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::path(m_path) / relative, error))
    {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string ProgramSandbox::logText() const
{
    std::string text;
    for (const std::string& name : listFolder("log"))
    {
        text += readFile("log/" + name);
    }
    return text;
}

ProgramRun::ProgramRun(const std::string& workingDirectory, const Environment& environment,
                       const std::vector<std::string>& arguments, EOutput output)
    : m_workingDirectory(workingDirectory), m_stdoutPath(workingDirectory + ".stdout"),
      m_stderrPath(workingDirectory + ".stderr")
{
    holdXConnection();
    // This string and argv are built before the fork, so the child merely uses them. The argv
    // entries point into the caller's strings, which outlive the execv call.
    const std::string suppressions = std::string("suppressions=") + HALVORN_SOURCE_DIR + "/tests/lsan.supp";
    std::vector<char*> argv{const_cast<char*>(HALVORN_BINARY)};
    for (const std::string& argument : arguments)
    {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    int closedPipe[2] = {-1, -1};
    if (output == EOutput::ClosedPipe && pipe(closedPipe) != 0)
    {
        // m_pid is still -1 here, so isRunning gives false and waitForExit gives -1, the same as
        // after a failed fork.
        return;
    }
    m_pid = fork();
    if (m_pid == 0)
    {
        if (chdir(workingDirectory.c_str()) != 0)
        {
            // _exit skips the exit handlers and stdio buffers copied from the test process, which
            // would otherwise run or be flushed a second time. A test sees 127 when the folder
            // cannot be entered or the binary cannot be executed.
            _exit(127);
        }
        if (output == EOutput::ClosedPipe)
        {
            dup2(closedPipe[1], STDOUT_FILENO);
            dup2(closedPipe[1], STDERR_FILENO);
            // The child's own copy of the read end has to go as well: while one is open anywhere,
            // the pipe still has a reader and writes to it do not fail.
            close(closedPipe[0]);
            close(closedPipe[1]);
        }
        else
        {
            const int out = open(m_stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(m_stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, STDOUT_FILENO);
            dup2(err, STDERR_FILENO);
        }
        // The last argument 0 keeps a value that is already set. The loop below runs later and
        // overwrites, so an LSAN_OPTIONS entry given by the test wins over both.
        setenv("LSAN_OPTIONS", suppressions.c_str(), 0);
        for (const auto& [name, value] : environment)
        {
            if (value)
            {
                setenv(name.c_str(), value->c_str(), 1);
            }
            else
            {
                unsetenv(name.c_str());
            }
        }
        execv(HALVORN_BINARY, argv.data());
        _exit(127);
    }
    // The reader goes at once: every write of the program meets a closed pipe.
    if (output == EOutput::ClosedPipe)
    {
        close(closedPipe[0]);
        close(closedPipe[1]);
    }
}

ProgramRun::~ProgramRun()
{
    if (isRunning())
    {
        // The pid still belongs to the child, because isRunning has not reaped it yet. The wait
        // afterwards reaps it, so no zombie is left.
        kill(m_pid, SIGKILL);
        waitForExit(10.0);
    }
    // The captured output goes with the run, so a test has to read it while the ProgramRun still
    // exists.
    std::remove(m_stdoutPath.c_str());
    std::remove(m_stderrPath.c_str());
}

unsigned long ProgramRun::waitForWindow(double timeoutSeconds)
{
    if (m_window == 0 && m_pid > 0)
    {
        m_window = findWindowByPid(m_pid, timeoutSeconds);
    }
    if (m_window != 0)
    {
        // Focus is set again on each call, even when the window id is already known, because
        // another window may have taken it since.
        focusWindow(m_window);
    }
    return m_window;
}

bool ProgramRun::waitUntilRunning(double timeoutSeconds)
{
    if (m_running)
    {
        return true;
    }
    // Taken before the window wait, so finding the window and waiting for the log line share one
    // timeout.
    const auto start = std::chrono::steady_clock::now();
    if (waitForWindow(timeoutSeconds) == 0)
    {
        return false;
    }
    const fs::path logFolder = fs::path(m_workingDirectory) / "log";
    if (!fs::is_directory(logFolder))
    {
        // Without a log, a finished screenshot is the proof that frames are being drawn. This wait
        // gets the full timeout again.
        m_running = !saveScreenshot(timeoutSeconds).empty();
        return m_running;
    }
    while (isRunning() &&
           std::chrono::steady_clock::now() - start < std::chrono::duration<double>(timeoutSeconds))
    {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(logFolder, error))
        {
            if (readWholeFile(entry.path().string()).find("[engine] main loop started") != std::string::npos)
            {
                m_running = true;
                return true;
            }
        }
        sleepSeconds(0.05);
    }
    return false;
}

int ProgramRun::pressUntilExit(const std::string& key, double timeoutSeconds)
{
    // timeoutSeconds covers just the wait for the exit; waiting for the main loop has its own
    // default limit. The key is released below even if the program is still running by then.
    if (!waitUntilRunning() || !keyDown(m_window, key))
    {
        return -1;
    }
    const int code = waitForExit(timeoutSeconds);
    keyUp(m_window, key);
    return code;
}

bool ProgramRun::holdKey(const std::string& key, double seconds)
{
    return waitUntilRunning() && halvorn::holdKey(m_window, key, seconds);
}

namespace
{
// Counts without overlap: "aa" is found twice in "aaaa". The part must not be empty, since the
// search moves on by its length.
std::size_t countOccurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    {
        ++count;
    }
    return count;
}
} // namespace

std::string ProgramRun::logText() const
{
    std::string text;
    std::error_code error;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(m_workingDirectory) / "log", error))
    {
        names.push_back(entry.path().string());
    }
    // Directory order is unspecified, so sorting keeps the text in the same order from one call to
    // the next.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        text += readWholeFile(name);
    }
    return text;
}

bool ProgramRun::holdKeyUntilLogged(const std::string& key, const std::string& line, double timeoutSeconds)
{
    if (!waitUntilRunning())
    {
        return false;
    }
    // Counted before the key goes down, so that older lines do not pass for the new one: with one
    // such line already logged, the wait ends at two.
    const std::size_t before = countOccurrences(logText(), line);
    if (!keyDown(m_window, key))
    {
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    bool taken = false;
    while (!taken && isRunning() &&
           std::chrono::steady_clock::now() - start < std::chrono::duration<double>(timeoutSeconds))
    {
        sleepSeconds(0.01);
        taken = countOccurrences(logText(), line) > before;
    }
    // keyUp stands first so that the key is released even when the line did not come.
    return keyUp(m_window, key) && taken;
}

bool ProgramRun::pressHotKey(const std::string& key, const std::string& action, double timeoutSeconds)
{
    // Let go as soon as the press was taken: well within the 0.3 s repeat guard.
    return holdKeyUntilLogged(key, "hot key " + action, timeoutSeconds);
}

bool ProgramRun::moveMouse(int x, int y)
{
    // Needs just the window, not the main loop, so it can act while the program is still loading.
    // The same goes for click and captureWindow.
    return waitForWindow() != 0 && halvorn::moveMouse(m_window, x, y);
}

bool ProgramRun::click(int x, int y, int clicks)
{
    return waitForWindow() != 0 && halvorn::clickMouse(m_window, x, y, clicks);
}

bool ProgramRun::captureWindow(const std::string& pngPath)
{
    return waitForWindow() != 0 && halvorn::captureWindow(m_window, pngPath);
}

std::string ProgramRun::saveScreenshot(double timeoutSeconds)
{
    const fs::path folder = fs::path(m_workingDirectory) / "screenshots";
    auto names = [&]
    {
        std::vector<std::string> found;
        std::error_code error;
        for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator(); ++it)
        {
            // A file is written under a hidden temporary name first.
            const std::string name = it->path().filename().string();
            if (name[0] != '.')
            {
                found.push_back(name);
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    const std::vector<std::string> before = names();
    // Waits for the window rather than calling waitUntilRunning, which itself calls this method
    // when there is no log folder.
    if (waitForWindow() == 0 || !keyDown(m_window, "F12"))
    {
        return "";
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::string> after = before;
    while (after.size() == before.size() && isRunning() &&
           std::chrono::steady_clock::now() - start < std::chrono::duration<double>(timeoutSeconds))
    {
        sleepSeconds(0.02);
        after = names();
    }
    keyUp(m_window, "F12");
    for (const std::string& name : after)
    {
        // The binary search relies on names() returning a sorted list.
        if (!std::binary_search(before.begin(), before.end(), name))
        {
            // The file may still be being written: wait until its size settles.
            const fs::path shot = folder / name;
            std::error_code error;
            // The starting values force a first pass. It ends once two readings 0.1 s apart agree
            // and are not zero: sizes 4096, 9000, 9000 end it at the third reading.
            for (std::uintmax_t last = 0, size = 1; size != last || size == 0;)
            {
                last = size;
                sleepSeconds(0.1);
                size = fs::file_size(shot, error);
            }
            return shot.string();
        }
    }
    return "";
}

int ProgramRun::waitForExit(double timeoutSeconds)
{
    const auto start = std::chrono::steady_clock::now();
    while (isRunning())
    {
        if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(timeoutSeconds))
        {
            return -1;
        }
        sleepSeconds(0.02);
    }
    // Stays -1 for a program that was not started; once one has ended, later calls return the same
    // code again.
    return m_exitCode;
}

bool ProgramRun::isRunning()
{
    if (m_exited || m_pid <= 0)
    {
        return false;
    }
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child runs. A child can be reaped once, so its
    // status is stored and m_exited stops further calls.
    if (waitpid(m_pid, &status, WNOHANG) == m_pid)
    {
        m_exited = true;
        // Death by a signal is reported as a shell does: SIGKILL (9) gives 137, an uncaught
        // SIGTERM (15) gives 143.
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

std::string ProgramRun::stdoutText() const
{
    return readWholeFile(m_stdoutPath);
}

std::string ProgramRun::stderrText() const
{
    return readWholeFile(m_stderrPath);
}

void ProgramTest::SetUp()
{
    if (!haveXTools())
    {
        // The skip returns from this function alone, so a derived SetUp has to check IsSkipped
        // before it uses the sandbox.
        GTEST_SKIP() << "needs an X display with xdotool and import";
    }
    m_box.linkSourceData();
    m_box.makeFolder("log");
}

} // namespace halvorn
