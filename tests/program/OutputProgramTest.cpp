#include "program/ProgramRunner.h"
#include "support/CSmallFileSystem.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace halvorn
{

namespace fs = std::filesystem;

// What the real program writes (screenshots, the frame dossier, its log, standard output
// and error) when the place it writes to is full, read-only, no folder, or a closed pipe.
class OutputProgramTest : public ProgramTest
{
protected:
    bool waitForLog(const std::string& text, double seconds = 60.0)
    {
        const auto start = std::chrono::steady_clock::now();
        while (m_box.logText().find(text) == std::string::npos)
        {
            if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds))
            {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // The log's lines after its first `from` bytes that hold `part`.
    std::string linesWith(const std::string& part, std::size_t from = 0) const
    {
        std::istringstream lines(m_box.logText().substr(from));
        std::string found;
        for (std::string line; std::getline(lines, line);)
        {
            if (line.find(part) != std::string::npos)
            {
                found += line + "\n";
            }
        }
        return found;
    }
};

namespace
{
// What screenshots/ is made into while the program runs, and the line a save then gives.
struct FolderCase
{
    const char* name;
    // Makes `folder` (which does not exist) what the case needs; null when it cannot here.
    std::function<std::unique_ptr<CSmallFileSystem>(const std::string& folder)> make;
    // Said after "<file> not saved: " (a screenshot) or "<folder> not saved: " (a dossier).
    const char* reason;
};

const FolderCase FolderCases[] = {
    {"full disk",
     [](const std::string& folder)
     {
         auto disk = std::make_unique<CSmallFileSystem>(folder, 1024 * 1024);
         if (!disk->isMounted())
         {
             return std::unique_ptr<CSmallFileSystem>();
         }
         disk->fill(8 * 1024);
         return disk;
     },
     "cannot be written (No space left on device)"},
    {"read-only disk",
     [](const std::string& folder)
     {
         auto disk = std::make_unique<CSmallFileSystem>(folder, 1024 * 1024, true);
         return disk->isMounted() ? std::move(disk) : std::unique_ptr<CSmallFileSystem>();
     },
     "cannot be created (Read-only file system)"},
};

// Names in the folder, hidden ones too.
std::vector<std::string> everyName(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
    {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

TEST_F(OutputProgramTest, ScreenshotsAndDossiersOnAFullOrReadOnlyDiskLeaveNothingAndSayWhy)
{
    // Used to log "saved screenshots/....png" over a 0-byte file, and leave a dossier folder
    // of empty or cut-short images blaming report.txt.
    ProgramRun run(m_box.path());
    ASSERT_TRUE(run.waitUntilRunning()) << run.stderrText();
    const std::string folder = m_box.path() + "/screenshots";
    for (const FolderCase& c : FolderCases)
    {
        SCOPED_TRACE(c.name);
        const auto disk = c.make(folder);
        if (!disk)
        {
            std::printf("[ SKIPPED  ] %s: cannot mount a small file system here\n", c.name);
            continue;
        }
        const auto before = everyName(folder);
        const std::size_t logged = m_box.logText().size();
        ASSERT_TRUE(run.holdKeyUntilLogged("F12", "[screenshot] screenshots/")) << m_box.logText();
        const std::string shot = linesWith("[screenshot] screenshots/", logged);
        EXPECT_NE(shot.find(std::string(".png not saved: ") + c.reason), std::string::npos) << shot;
        EXPECT_EQ(shot.find("] saved"), std::string::npos) << shot;

        ASSERT_TRUE(run.pressHotKey("F11", "F11: frame dossier"));
        for (int i = 0; i < 3000 && linesWith("[screenshot] frame dossier", logged).empty(); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const std::string dossier = linesWith("[screenshot] frame dossier", logged);
        EXPECT_NE(dossier.find(" not saved: "), std::string::npos) << dossier;
        EXPECT_NE(dossier.find(c.reason), std::string::npos) << dossier;
        EXPECT_NE(dossier.find("; nothing of it was kept"), std::string::npos) << dossier;
        // Not a byte of either is left, not even a temporary file.
        EXPECT_EQ(everyName(folder), before);
    }
    EXPECT_EQ(run.pressUntilExit("Escape", 60.0), 0) << run.stderrText();
}

TEST_F(OutputProgramTest, AScreenshotFolderThatIsNoFolderIsNamedWithTheReason)
{
    const std::string folder = m_box.path() + "/screenshots";
    const struct
    {
        const char* name;
        std::function<void()> make;
        const char* line;
    } cases[] = {
        {"dangling link", [&] { fs::create_directory_symlink(m_box.path() + "/nowhere", folder); },
         "[screenshot] screenshot not saved: screenshots is a link to a missing folder (No such file or directory)"},
        {"a file", [&] { std::ofstream(folder) << "not a folder"; },
         "[screenshot] screenshot not saved: screenshots is not a folder"},
    };
    ProgramRun run(m_box.path());
    ASSERT_TRUE(run.waitUntilRunning()) << run.stderrText();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove(folder);
        c.make();
        ASSERT_TRUE(run.holdKeyUntilLogged("F12", c.line)) << m_box.logText();
    }
    EXPECT_EQ(run.pressUntilExit("Escape", 60.0), 0) << run.stderrText();
}

TEST_F(OutputProgramTest, ALogFolderOnAFullOrReadOnlyDiskIsSaidOnceAndTheRunGoesOn)
{
    const std::string log = m_box.path() + "/log";
    fs::remove_all(log);
    const struct
    {
        const char* name;
        bool readOnly;
        const char* said;
    } cases[] = {
        {"full disk", false, ".log cannot be written (No space left on device); the log of this run ends here"},
        {"read-only disk", true, ".log cannot be created (Read-only file system); this run is not logged"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSmallFileSystem disk(log, 16 * 1024, c.readOnly);
        if (!disk.isMounted())
        {
            GTEST_SKIP() << "cannot mount a small file system here";
        }
        if (!c.readOnly)
        {
            disk.fill();
        }
        ProgramRun run(m_box.path());
        // Without a log, the terminal line tells that the loop runs.
        const auto start = std::chrono::steady_clock::now();
        while (run.stdoutText().find("Halvorn is running") == std::string::npos && run.isRunning() &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(120))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_NE(run.stdoutText().find("Halvorn is running"), std::string::npos) << run.stderrText();
        ASSERT_EQ(kill(run.pid(), SIGTERM), 0);
        EXPECT_EQ(run.waitForExit(60.0), 0) << run.stderrText();
        // Once, naming the file: "[engine] log/<stamp>.log cannot be written (...)".
        const std::string errors = run.stderrText();
        const std::size_t at = errors.find(c.said);
        ASSERT_NE(at, std::string::npos) << errors;
        EXPECT_EQ(at, errors.rfind(c.said)) << errors;
        const std::size_t lineStart = errors.rfind('\n', at) == std::string::npos ? 0 : errors.rfind('\n', at) + 1;
        EXPECT_EQ(errors.substr(lineStart, at - lineStart).size(), std::string("[engine] log/20250101120000").size())
            << errors;
        EXPECT_EQ(errors.compare(lineStart, 13, "[engine] log/"), 0) << errors;
    }
}

TEST_F(OutputProgramTest, RunsStartedInTheSameSecondWriteALogFileEach)
{
    // Used to share log/<stamp>.log: the second run truncated the first's and both wrote into it.
    const auto now = std::chrono::system_clock::now();
    std::this_thread::sleep_until(std::chrono::ceil<std::chrono::seconds>(now) + std::chrono::milliseconds(20));
    ProgramRun first(m_box.path());
    ProgramRun second(m_box.path());
    // Both loops running: two files that say so (the runner's own wait would take either).
    const auto start = std::chrono::steady_clock::now();
    auto runningLogs = [&]
    {
        int running = 0;
        for (const std::string& name : m_box.listFolder("log"))
        {
            running += m_box.readFile("log/" + name).find("main loop started") != std::string::npos ? 1 : 0;
        }
        return running;
    };
    while (runningLogs() < 2 && first.isRunning() && second.isRunning() &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(120))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (ProgramRun* run : {&first, &second})
    {
        ASSERT_EQ(kill(run->pid(), SIGTERM), 0);
        EXPECT_EQ(run->waitForExit(60.0), 0) << run->stderrText();
    }
    const std::vector<std::string> names = m_box.listFolder("log");
    ASSERT_EQ(names.size(), 2u);
    if (names[0].substr(0, 14) == names[1].substr(0, 14))
    {
        EXPECT_EQ(names[1], names[0].substr(0, 14) + "_2.log");
    }
    for (const std::string& name : names)
    {
        const std::string text = m_box.readFile("log/" + name);
        EXPECT_EQ(text.find("main loop started"), text.rfind("main loop started")) << name << "\n" << text;
        EXPECT_EQ(text.find("main loop ended"), text.rfind("main loop ended")) << name << "\n" << text;
        EXPECT_NE(text.find("main loop ended: SIGTERM received"), std::string::npos) << name << "\n" << text;
    }
}

TEST_F(OutputProgramTest, StandardOutputAndErrorOnAClosedPipeDoNotEndTheRun)
{
    // `halvorn | true`: the first line written used to end the run with SIGPIPE (code 141)
    // and no word in the log. A warning about the startup file goes to standard error
    // before the window opens, the terminal line to standard output after.
    m_box.writeFile("data/startup.ini", "[mode]\ntype = game\n");
    ProgramRun run(m_box.path(), {}, {}, ProgramRun::EOutput::ClosedPipe);
    ASSERT_TRUE(run.waitUntilRunning());
    ASSERT_TRUE(run.pressHotKey("F2", "F2: debug info on"));
    ASSERT_EQ(kill(run.pid(), SIGTERM), 0);
    EXPECT_EQ(run.waitForExit(60.0), 0);
    const std::string log = m_box.logText();
    EXPECT_NE(log.find("[settings] data/startup.ini"), std::string::npos) << log;
    EXPECT_NE(log.find("main loop ended: SIGTERM received"), std::string::npos) << log;
}

} // namespace halvorn
