/*
 * Exercises the log through its three outlets: registered listeners, standard error and the log
 * file. Listener tests register recorders that append to one shared vector, so the order of its
 * entries is the order of notification. The file can be opened once per process, so one test opens
 * it in the test process itself and the others that need a file fork children and judge them by
 * exit code, captured output or the files they leave. Listeners are registered by raw pointer, so
 * each test has them removed before they go out of scope.
 */
#include "halvorn/base/Log.h"
#include "halvorn/base/ILogListener.h"

#include "support/CSmallFileSystem.h"
#include "support/TestTempFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace halvorn
{

namespace
{
// Records which listener saw which message, shared by the listeners of one test.
struct Recorder : ILogListener
{
    // Keeps a reference to the vector, so the vector must be declared before the recorder and
    // outlive it.
    Recorder(std::vector<std::string>& seen, std::string name) : m_seen(seen), m_name(std::move(name)) {}
    void notify(const std::string& source, std::uint32_t level, std::uint32_t a, std::uint32_t b,
                const std::string& text) override
    {
        // The three numbers are joined without separators: level 0 with both extra values 0 ends
        // in ":000", level 1 in ":100".
        m_seen.push_back(m_name + ":" + source + ":" + text + ":" + std::to_string(level) +
                         std::to_string(a) + std::to_string(b));
    }
    std::vector<std::string>& m_seen;
    std::string m_name;
};

std::string readFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
} // namespace

TEST(Log, ListenersAreNotifiedInRegistrationOrder)
{
    std::vector<std::string> seen;
    Recorder a(seen, "a");
    Recorder b(seen, "b");
    addLogListener(&a);
    addLogListener(&b);
    // Registering the same pointer twice makes a second entry, so "a" hears the message both
    // before and after "b".
    addLogListener(&a);
    logMessage("src", "one", ELogLevel::Info);
    EXPECT_EQ(seen, (std::vector<std::string>{"a:src:one:000", "b:src:one:000", "a:src:one:000"}));

    // One remove takes every entry; adding again puts the listener last.
    seen.clear();
    removeLogListener(&a);
    addLogListener(&a);
    // With no level given the message goes out at level 1, hence the ":100" below.
    logMessage("src", "two");
    EXPECT_EQ(seen, (std::vector<std::string>{"b:src:two:100", "a:src:two:100"}));

    seen.clear();
    removeLogListener(&a);
    removeLogListener(&b);
    // The second removal finds no entry left and must do no harm.
    removeLogListener(&b);
    logMessage("src", "three", ELogLevel::Info);
    EXPECT_TRUE(seen.empty());
}

TEST(Log, ListenerMayRemoveItselfWhileNotified)
{
    struct OneShot : ILogListener
    {
        int calls = 0;
        void notify(const std::string&, std::uint32_t, std::uint32_t, std::uint32_t,
                    const std::string&) override
        {
            ++calls;
            // Unregistering has to come before the nested message; otherwise that message would
            // call this listener again, without end.
            removeLogListener(this);
            logMessage("inner", "from a listener", ELogLevel::Info);
        }
    } once;
    std::vector<std::string> seen;
    Recorder after(seen, "after");
    addLogListener(&once);
    addLogListener(&after);
    logMessage("src", "x", ELogLevel::Info);
    logMessage("src", "y", ELogLevel::Info);
    // Only this one needs removing here, as the other took itself off the list during "x".
    removeLogListener(&after);
    EXPECT_EQ(once.calls, 1);
    // The nested message is delivered in full before delivery of "x" goes on, so "after" sees
    // "inner" first. "y" then reaches "after" alone.
    EXPECT_EQ(seen, (std::vector<std::string>{"after:inner:from a listener:000", "after:src:x:000",
                                              "after:src:y:000"}));
}

// The log stream is process-wide and opens once, so one test walks its whole life.
TEST(Log, FileOpensOnceAndGetsOneLinePerMessage)
{
    // A failed attempt does not use up the single opening: the call with the taken name below
    // still succeeds.
    EXPECT_FALSE(openLogFile("/nonexistent-folder/run.log"));
    // Messages sent before a file is open are not held back for it; the new file is checked to be
    // empty further down.
    logMessage("early", "not written anywhere", ELogLevel::Info);

    // The name is taken by an earlier run (started in the same second): its file stays as
    // it was and this run gets a numbered one of its own.
    const std::string taken = testTempPath("halvorn_log_test.log");
    // The number goes between the stem and the extension.
    const std::string path = testTempPath("halvorn_log_test_2.log");
    // A file left here by an earlier test run would make the log move on to a higher number.
    std::remove(path.c_str());
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the log looks at the name.
    std::ofstream(taken) << "old content of an earlier run\n";
    ASSERT_TRUE(openLogFile(taken));
    EXPECT_EQ(getLogFilePath(), path);
    EXPECT_EQ(readFile(taken), "old content of an earlier run\n");
    EXPECT_EQ(readFile(path), "");
    EXPECT_FALSE(openLogFile(::testing::TempDir() + "second.log"));

    logMessage("loader", "data/mesh/x.obj: cannot open file", ELogLevel::Info);
    logMessage("engine", "window creation failed");
    // The log is still open while it is read, so each line must have reached the file by the time
    // logMessage returns.
    const std::string text = readFile(path);
    std::istringstream lines(text);
    std::string first;
    std::string second;
    std::string extra;
    ASSERT_TRUE(std::getline(lines, first));
    ASSERT_TRUE(std::getline(lines, second));
    // A failing third read proves there are exactly two lines.
    EXPECT_FALSE(std::getline(lines, extra));
    // "hh:mm:ss [source] text"
    ASSERT_GT(first.size(), 9u);
    // "hh:mm:ss" takes characters 0 to 7, with colons at 2 and 5, so substr(8) starts at the space
    // before the bracket and leaves the changing time out of the comparison.
    EXPECT_EQ(first[2], ':');
    EXPECT_EQ(first[5], ':');
    EXPECT_EQ(first.substr(8), " [loader] data/mesh/x.obj: cannot open file");
    EXPECT_EQ(second.substr(8), " [engine] window creation failed");
    std::remove(taken.c_str());
    std::remove(path.c_str());
}

namespace
{
struct ChildRun
{
    // Stays -1 when no pipe could be made, and is also -1 when the child was ended by a signal.
    int exitCode = -1;
    std::string stderrText;
};

// Runs `body` in a child process (the log opens once per process) with its standard
// error captured.
ChildRun runInChild(const std::function<void()>& body)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
    {
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0)
    {
        // After this the child's standard error is the pipe, so both original descriptors can be
        // closed.
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        body();
        // Leaves without exit handlers or flushing of buffers copied from the parent, which would
        // otherwise run or be written a second time.
        _exit(0);
    }
    // The parent must give up its own write end, or read would never report the end of the data
    // and the loop would hang.
    close(pipeEnds[1]);
    ChildRun run;
    char buffer[4096];
    ssize_t got = 0;
    // Reads to the end before waiting: a child that filled the pipe would block, and a parent
    // already in waitpid would wait for it for good.
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
    {
        run.stderrText.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    // Moves on by one character, so overlapping matches count too: "aa" occurs twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    {
        ++count;
    }
    return count;
}
} // namespace

TEST(Log, RunsStartedInTheSameSecondEachGetAFileOfTheirOwn)
{
    // The process id keeps test processes running side by side out of each other's folder.
    const std::string folder = ::testing::TempDir() + "halvorn_log_runs_" + std::to_string(getpid());
    // Leftover files would shift the numbers that the runs below are expected to get.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/20250101120000.log";
    // Several runs opening the same name at once, each writing a few lines.
    std::vector<pid_t> children;
    for (int run = 0; run < 4; ++run)
    {
        const pid_t pid = fork();
        if (pid == 0)
        {
            const bool opened = openLogFile(path);
            for (int line = 0; line < 50; ++line)
            {
                logMessage("run " + std::to_string(run), "line " + std::to_string(line), ELogLevel::Info);
            }
            // A failed expectation in a child would not reach the parent's results, so the outcome
            // travels in the exit code.
            _exit(opened ? 0 : 1);
        }
        children.push_back(pid);
    }
    // All children must have ended before the folder is listed and the files are counted.
    for (const pid_t pid : children)
    {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified. Sorted, the plain name comes first because '.' is lower than
    // '_'.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"20250101120000.log", "20250101120000_2.log",
                                               "20250101120000_3.log", "20250101120000_4.log"}));
    // Each file holds the 50 lines of one run alone.
    for (const std::string& name : names)
    {
        const std::string text = readFile(folder + "/" + name);
        EXPECT_EQ(countOf(text, "\n"), 50u) << name;
        const std::string run = text.substr(text.find('[') + 1, 5);
        EXPECT_EQ(countOf(text, "[" + run + "]"), 50u) << name;
    }
    std::filesystem::remove_all(folder);
}

TEST(Log, AFolderThatTakesNoFileOrAFullDiskIsSaidOnceOnStandardError)
{
    const std::string base = ::testing::TempDir() + "halvorn_log_disks_" + std::to_string(getpid());
    std::filesystem::create_directories(base);
    CSmallFileSystem full(base + "/full", 16 * 1024);
    CSmallFileSystem readOnly(base + "/read-only", 16 * 1024, true);
    if (!full.isMounted() || !readOnly.isMounted())
    {
        // Mounting depends on the rights of the test environment, so its lack is a skip and not a
        // failure.
        GTEST_SKIP() << "cannot mount a small file system here";
    }
    const struct
    {
        const char* name;
        std::string path;
        std::string expected; // once on standard error; "" for nothing
    } cases[] = {
        {"missing folder: the log is optional", base + "/missing/a.log", ""},
        {"read-only folder", readOnly.getFolder() + "/a.log",
         "[engine] " + readOnly.getFolder() + "/a.log cannot be created (Read-only file system); this run is not logged\n"},
        {"full disk", full.getFolder() + "/a.log",
         "[engine] " + full.getFolder() +
             "/a.log cannot be written (No space left on device); the log of this run ends here\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case needs a child of its own, since the log opens once per process.
        const ChildRun run = runInChild(
            [&]
            {
                openLogFile(c.path);
                // Runs in every case, though only the last one has its log on that disk.
                full.fill();
                // Far more than the room left: the failure is said once, not per line.
                for (int line = 0; line < 2000; ++line)
                {
                    // Info messages do not go to standard error themselves, so what is captured is
                    // only the log's own complaint.
                    logMessage("engine", "a line that fills the disk " + std::to_string(line), ELogLevel::Info);
                }
            });
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.stderrText, c.expected);
    }
    std::filesystem::remove_all(base + "/missing");
}

TEST(Log, ErrorsAndWarningsAlsoGoToStandardError)
{
    const struct
    {
        ELogLevel level;
        const char* expectedOnStderr;
    } cases[] = {{ELogLevel::Info, ""},
                 {ELogLevel::Warning, "[settings] key ignored\n"},
                 {ELogLevel::Error, "[settings] key ignored\n"}};
    for (const auto& c : cases)
    {
        ::testing::internal::CaptureStderr();
        // On standard error a message has its source and text but no time, so the whole output can
        // be compared.
        logMessage("settings", "key ignored", c.level);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.expectedOnStderr) << static_cast<int>(c.level);
    }
}

namespace
{
struct EscapeCase
{
    const char* name;
    // A std::string and not a char pointer, because the NUL case has to carry its full 12 bytes: 6
    // + 1 + 5.
    std::string text;
    std::string logged;
};

// The C1 case splits its literal because "\x9bb" would be read as one hex escape. Its two UTF-8
// bytes are expected back as the single code "\x9b", while the bytes of a letter pass unchanged.
const EscapeCase EscapeCases[] = {
    {"plain", "data/mesh/a.obj: fine", "data/mesh/a.obj: fine"},
    // A newline in a path would start a line of its own that looks like the program's.
    {"newline", "data/x\n12:00:00 [engine] main loop ended", "data/x\\n12:00:00 [engine] main loop ended"},
    {"NUL", std::string("before\0after", 12), "before\\x00after"},
    {"carriage return and tab", "a\rb\tc", "a\\rb\\tc"},
    {"terminal escape", "\x1b[2Jcleared", "\\x1b[2Jcleared"},
    {"delete", "a\x7f", "a\\x7f"},
    {"C1 control in UTF-8",
     "a\xC2\x9b"
     "b",
     "a\\x9bb"},
    {"UTF-8 letters stay", "caf\xC3\xA9", "caf\xC3\xA9"},
};
} // namespace

TEST(Log, ControlCharactersAreEscapedSoEachMessageIsOneLine)
{
    for (const EscapeCase& c : EscapeCases)
    {
        std::vector<std::string> seen;
        Recorder recorder(seen, "r");
        addLogListener(&recorder);
        testing::internal::CaptureStderr();
        // The source carries a newline as well, since it is escaped like the text. The default
        // level reaches both the listener and standard error, so one message checks both.
        logMessage("src\n", c.text);
        const std::string stderrText = testing::internal::GetCapturedStderr();
        // Comes before the ASSERT, which returns from the test on failure and would leave a
        // pointer to a dead recorder registered.
        removeLogListener(&recorder);
        ASSERT_EQ(seen.size(), 1u) << c.name;
        EXPECT_EQ(seen[0], "r:src\\n:" + c.logged + ":100") << c.name;
        EXPECT_EQ(stderrText, "[src\\n] " + c.logged + "\n") << c.name;
    }
}

TEST(Log, VeryLongTextKeepsItsStartAndEnd)
{
    // A 50 MB path used to be written whole, to the log and to standard error.
    const std::string path = "data/" + std::string(50u << 20, 'p') + ".obj";
    std::vector<std::string> seen;
    Recorder recorder(seen, "r");
    addLogListener(&recorder);
    const std::string end = ".obj: cannot be opened (No such file or directory)";
    const std::string text = path + ": cannot be opened (No such file or directory)";
    logMessage("resource", text, ELogLevel::Info);
    // The cut falls inside the two bytes of an "é": the whole character goes.
    std::string accents;
    for (int i = 0; i < 1000; ++i)
    {
        accents += "\xC3\xA9";
    }
    // The x's fill bytes 0 to 1534, so a start of 1536 bytes would end on the first byte of an
    // accented letter.
    logMessage("resource", std::string(1535, 'x') + accents, ELogLevel::Info);
    removeLogListener(&recorder);
    ASSERT_EQ(seen.size(), 2u);
    // Strips what the recorder adds: "r:resource:" is 11 characters in front and ":000" is 4
    // behind.
    const auto logged = [&](std::size_t i) { return seen[i].substr(11, seen[i].size() - 11 - 4); };
    // 1536 + 384 bytes and a marker of some 33 characters make about 1950.
    EXPECT_LT(logged(0).size(), 2100u);
    EXPECT_EQ(logged(0).substr(0, 10), "data/ppppp");
    // 1.5 KiB of the start and 384 bytes of the end are kept.
    const std::string marker =
        "pppp[... " + std::to_string(text.size() - 1536 - 384) + " bytes left out ...]pppp";
    // The p's on both sides show that the marker sits inside the long run, with the right number
    // of bytes reported as dropped.
    EXPECT_NE(logged(0).find(marker), std::string::npos) << logged(0);
    EXPECT_EQ(logged(0).substr(logged(0).size() - end.size()), end);
    // 1535 x's and the five characters "[... " make 1540; half a letter in between would break the
    // match.
    EXPECT_EQ(logged(1).substr(0, 1540), std::string(1535, 'x') + "[... ");
}

} // namespace halvorn
