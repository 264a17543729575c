#pragma once

// Running the real halvorn binary in a sandbox, for whole-program tests.
//
//   ProgramSandbox box;                       fresh working directory under the test temp dir
//   box.linkSourceData();                     data/<entry> -> the repository's data/<entry> (read-only use)
//   box.writeFile("data/startup.ini", text);  real file; a linked folder on the way is copied first,
//                                             so nothing is ever written into the repository
//   box.copyFromSource("data/world");         real copy of a file or folder of the repository
//   box.makeFolder("log");                    without it the program runs without a log file
//   box.logText(); box.listFolder("screenshots"); box.readFile(rel); box.path()
//
//   ProgramRun run(box.path());               starts HALVORN_BINARY there under $DISPLAY
//   ProgramRun run(box.path(), {{"MESA_GL_VERSION_OVERRIDE", "3.3"}});   with extra environment
//   ProgramRun run(box.path(), {{"DISPLAY", std::nullopt}});              without a variable
//   ProgramRun run(box.path(), {}, {"--game", "--size", "640x360"});      with arguments
//   ProgramRun run(box.path(), {}, {}, ProgramRun::EOutput::ClosedPipe);  standard output and
//                                             error on a pipe whose reader has gone
//   run.waitForWindow();                      X window id (0 on timeout), focused; the program
//                                             may still be loading
//   run.waitUntilRunning();                   window there and the frame loop running (waits for
//                                             the log line "main loop started", or without a
//                                             log folder for a first F12 screenshot)
//   run.holdKey("F2", 0.5);                   waitUntilRunning, key down, wait, key up (X keysyms)
//   run.tapKey("F3");                         holdKey for 0.25 s: under the hot keys' 0.3 s repeat
//                                             guard, so it fires at most once; a frame slower than
//                                             that can miss it (check the effect, tap again)
//   run.pressHotKey("F3", "F3: wireframe");   holds a hot key until the log shows its action was
//                                             taken ("hot key <action>"), then lets go: exactly one
//                                             press however slow the frames (needs a log folder)
//   run.holdKeyUntilLogged("Return", "entered state game");   holds a key until the log has one
//                                             more line with that text (needs a log folder)
//   run.logText();                            all of the run's log/*.log files
//   run.pressUntilExit("Escape", 60.0);       holds the key until the program ends; its exit code
//                                             (-1 when it still runs after the timeout)
//   run.moveMouse(x, y); run.click(x, y); run.captureWindow(png)
//   run.saveScreenshot();                     holds F12 until the program has written a new
//                                             screenshots/*.png; returns its path ("" on timeout)
//   run.waitForExit(30.0);                    exit code, or -1 when still running after the timeout
//   run.stderrText(); run.stdoutText(); run.pid()
//
// A run still alive when its ProgramRun is destroyed is killed (by its pid). When
// LSAN_OPTIONS is unset the child gets the repository's driver leak suppressions,
// so a sanitizer build of the program exits cleanly. The sandbox is removed at the
// end unless HALVORN_KEEP_SANDBOX is set. Key presses need the X keyboard focus, so
// these tests run one at a time (a ctest resource lock).

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace halvorn
{

class ProgramSandbox
{
public:
    ProgramSandbox();
    ~ProgramSandbox();
    ProgramSandbox(const ProgramSandbox&) = delete;
    ProgramSandbox& operator=(const ProgramSandbox&) = delete;

    const std::string& path() const { return m_path; }
    void linkSourceData();
    void copyFromSource(const std::string& relative);
    void writeFile(const std::string& relative, const std::string& text);
    void makeFolder(const std::string& relative);
    std::string readFile(const std::string& relative) const;
    // Names in the folder, sorted; empty when it does not exist.
    std::vector<std::string> listFolder(const std::string& relative) const;
    // All log/*.log files, concatenated in name order.
    std::string logText() const;

private:
    void materialize(const std::string& relative);

    std::string m_path;
};

class ProgramRun
{
public:
    using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;
    // Where the program's standard output and error go: files (read back with stdoutText
    // and stderrText), or a pipe that nobody reads, as `halvorn | true` once true has ended.
    enum class EOutput
    {
        Files,
        ClosedPipe
    };
    explicit ProgramRun(const std::string& workingDirectory, const Environment& environment = {},
                        const std::vector<std::string>& arguments = {}, EOutput output = EOutput::Files);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    int pid() const { return m_pid; }
    unsigned long waitForWindow(double timeoutSeconds = 60.0);
    bool waitUntilRunning(double timeoutSeconds = 120.0);
    int pressUntilExit(const std::string& key, double timeoutSeconds);
    bool holdKey(const std::string& key, double seconds);
    bool tapKey(const std::string& key) { return holdKey(key, 0.25); }
    bool holdKeyUntilLogged(const std::string& key, const std::string& line, double timeoutSeconds = 60.0);
    bool pressHotKey(const std::string& key, const std::string& action, double timeoutSeconds = 60.0);
    std::string logText() const;
    bool moveMouse(int x, int y);
    // Moves the pointer to window coordinates and clicks the left button `clicks` times.
    bool click(int x, int y, int clicks = 1);
    bool captureWindow(const std::string& pngPath);
    std::string saveScreenshot(double timeoutSeconds = 30.0);
    int waitForExit(double timeoutSeconds);
    bool isRunning();
    std::string stdoutText() const;
    std::string stderrText() const;

private:
    std::string m_workingDirectory;
    std::string m_stdoutPath;
    std::string m_stderrPath;
    int m_pid = -1;
    int m_exitCode = -1;
    bool m_exited = false;
    unsigned long m_window = 0;
    bool m_running = false;
};

// Fixture of the whole-program tests: skipped without an X display and its tools, else a
// sandbox with the repository's data linked in and a log folder, so that runs log.
class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override;

    ProgramSandbox m_box;
};

} // namespace halvorn
