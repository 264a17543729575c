/*
 * Checks how paths that begin with data/ are looked up in an ordered list of data folders, and how
 * that list is chosen. setDataFolders stores the list for the whole process; resolveDataPath,
 * readWholeFile and CFileWatcher then use it without being handed it, so the fixture sets it
 * before each test and empties it afterwards. Choosing takes two steps: dataFolderCandidates lists
 * the places with their origins, and findDataFolders keeps those that exist or explains why it
 * cannot go on.
 */
#include "halvorn/base/CFileWatcher.h"
#include "halvorn/base/DataFolders.h"
#include "halvorn/base/FileReading.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace halvorn
{

namespace
{
namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& text)
{
    // An output stream does not create folders, so the missing ones are made first.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Two data folders, "first" and "second", and folders set to them in that order; every
// test leaves the process with no data folders, as it found it.
class DataFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = fs::path(::testing::TempDir()) /
                 ("data_folders_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        // a.ini is in both folders with different text, which shows the order of the search; b.obj
        // is only in the second, which shows that the search goes on.
        write(m_root / "first/shader/a.ini", "first a");
        write(m_root / "second/shader/a.ini", "second a");
        write(m_root / "second/mesh/b.obj", "second b");
        // The second folder is given with a trailing slash on purpose: the expected paths below
        // still have a single one.
        setDataFolders({first(), second() + "/"});
    }
    void TearDown() override
    {
        // The list outlives the fixture, so without this a later test would search folders that
        // have been removed.
        setDataFolders({});
        fs::remove_all(m_root);
    }

    std::string first() const { return (m_root / "first").string(); }
    std::string second() const { return (m_root / "second").string(); }

    fs::path m_root;
};
} // namespace

TEST_F(DataFoldersTest, DataPathsAreReadFromTheFirstFolderThatHasThemOthersAsWritten)
{
    // Only the exact prefix "data/" leads to a search. "database/" shares its first letters, and
    // "./data/" is not tidied up first, so both come back as written.
    const struct
    {
        const char* path;
        std::string expected;
    } cases[] = {
        {"data/shader/a.ini", first() + "/shader/a.ini"},
        {"data/mesh/b.obj", second() + "/mesh/b.obj"},
        // In no folder: as written, so that opening it fails as it always did.
        {"data/mesh/none.obj", "data/mesh/none.obj"},
        {"worlds/a.json", "worlds/a.json"},
        {"/absolute/data/shader/a.ini", "/absolute/data/shader/a.ini"},
        {"./data/shader/a.ini", "./data/shader/a.ini"},
        {"database/shader/a.ini", "database/shader/a.ini"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(resolveDataPath(c.path), c.expected) << c.path;
    }
    std::string content;
    std::string reason;
    ASSERT_TRUE(readWholeFile("data/mesh/b.obj", MeshFile, content, reason)) << reason;
    EXPECT_EQ(content, "second b");
    EXPECT_FALSE(readWholeFile("data/mesh/none.obj", MeshFile, content, reason));
    EXPECT_EQ(reason, "cannot be opened (No such file or directory); looked for it in " + first() +
                          "/mesh/none.obj and " + second() + "/mesh/none.obj");
    // Found but unreadable in the first folder: that one is reported, not passed over.
    fs::create_directories(m_root / "first/shader/dir.ini");
    // The second folder has a readable dir.ini, so a search that moved on after a failed read
    // would succeed here and hide the problem.
    write(m_root / "second/shader/dir.ini", "x");
    EXPECT_FALSE(readWholeFile("data/shader/dir.ini", SettingsFile, content, reason));
    EXPECT_EQ(reason, "is a directory, not a regular file");

    setDataFolders({});
    EXPECT_EQ(resolveDataPath("data/shader/a.ini"), "data/shader/a.ini");
    EXPECT_EQ(describeDataSearch("data/shader/a.ini"), "");
}

TEST_F(DataFoldersTest, FoldersFoundAreTheCandidatesThatExistEachOnceAndNoneNamesEveryPlace)
{
    // The link, and first/../first in the cases below, reach the same folder under other names, so
    // comparing the path texts would not show them to be one. The first spelling is the one kept,
    // without its trailing slash.
    fs::create_symlink(m_root / "first", m_root / "link_to_first");
    write(m_root / "plain_file", "");
    const std::string link = (m_root / "link_to_first").string();
    const std::string missing = (m_root / "missing").string();
    const std::string file = (m_root / "plain_file").string();
    const struct
    {
        const char* name;
        // The origin decides what a missing folder means: --data stops with an error, HALVORN_DATA
        // gives a warning, and the other places are passed over silently. When nothing is left,
        // the error lists every place, and the warning about the variable is still given.
        std::vector<DataFolderCandidate> candidates;
        bool found;
        std::vector<std::string> folders;
        std::string error;
        std::vector<std::string> warnings;
    } cases[] = {
        {"in order, the missing passed over",
         {{missing, "working directory"}, {second(), "installed"}, {first(), "source tree"}},
         true,
         {second(), first()},
         "",
         {}},
        {"one folder by two names counts once",
         {{first() + "/", "working directory"}, {link, "installed"}, {first() + "/../first", "source tree"}},
         true,
         {first()},
         "",
         {}},
        {"an environment variable naming no folder is passed over with a warning",
         {{missing, "HALVORN_DATA"}, {first(), "working directory"}},
         true,
         {first()},
         "",
         {"HALVORN_DATA names " + missing + ", which is no folder; passed over"}},
        {"--data naming no folder stops",
         {{missing, "--data"}, {first(), "working directory"}},
         false,
         {},
         "--data " + missing + ": no such folder",
         {}},
        {"--data naming a file stops", {{file, "--data"}}, false, {}, "--data " + file + ": not a folder", {}},
        {"nothing found names every place looked",
         {{missing, "HALVORN_DATA"}, {missing + "/a", "working directory"}, {file, "installed"},
          {missing + "/b", "source tree"}},
         false,
         {},
         "no data folder was found; looked in " + missing + " (HALVORN_DATA), " + missing +
             "/a (working directory), " + file + " (installed) and " + missing +
             "/b (source tree). Run the program where data/ is, or name the data folder with --data DIR or "
             "HALVORN_DATA",
         {"HALVORN_DATA names " + missing + ", which is no folder; passed over"}},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> folders;
        std::string error;
        std::vector<std::string> warnings;
        EXPECT_EQ(findDataFolders(c.candidates, folders, error, warnings), c.found) << c.name;
        EXPECT_EQ(folders, c.folders) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(warnings, c.warnings) << c.name;
    }
}

TEST_F(DataFoldersTest, CandidatesAreTheOptionTheVariableTheWorkingDirectoryThenTheBuiltInPlaces)
{
    setenv(DataFolderVariable, "/from/variable", 1);
    std::vector<DataFolderCandidate> candidates = dataFolderCandidates(std::string("/from/option"));
    // Unset before the first check, because a failing ASSERT leaves the test at once and the
    // variable would stay set for the tests after it.
    unsetenv(DataFolderVariable);
    // Four are certain: the option, the variable, the working directory and the source tree. The
    // number of installed places between the last two is left open.
    ASSERT_GE(candidates.size(), 4u);
    EXPECT_EQ(candidates[0].path, "/from/option");
    EXPECT_EQ(candidates[0].origin, "--data");
    EXPECT_EQ(candidates[1].path, "/from/variable");
    EXPECT_EQ(candidates[1].origin, "HALVORN_DATA");
    EXPECT_EQ(candidates[2].path, (fs::current_path() / "data").string());
    EXPECT_EQ(candidates[2].origin, "working directory");
    EXPECT_EQ(candidates.back().origin, "source tree");
    // i + 1 leaves out the last candidate, the source tree, which was checked above. With exactly
    // four candidates the loop does not run.
    for (std::size_t i = 3; i + 1 < candidates.size(); ++i)
    {
        EXPECT_EQ(candidates[i].origin, "installed") << i;
        EXPECT_TRUE(fs::path(candidates[i].path).is_absolute()) << candidates[i].path;
    }

    // Neither given: the working directory comes first.
    setenv(DataFolderVariable, "", 1);
    // The variable is set but empty here, and that must count the same as not being set.
    candidates = dataFolderCandidates(std::nullopt);
    unsetenv(DataFolderVariable);
    ASSERT_FALSE(candidates.empty());
    EXPECT_EQ(candidates[0].origin, "working directory");
}

TEST_F(DataFoldersTest, AWatchedDataPathIsReportedAsWrittenWhenItsFileInAFolderChanges)
{
    CFileWatcher watcher(0.05);
    ASSERT_TRUE(watcher.isWatching()) << watcher.getFailure();
    // The watcher finds the file in the second folder but must report this spelling, the one
    // passed to watch, so that a caller can match it to the name it knows.
    ASSERT_TRUE(watcher.watch("data/mesh/b.obj"));
    write(m_root / "second/mesh/b.obj", "changed");
    std::vector<std::string> changed;
    const auto start = std::chrono::steady_clock::now();
    // This test runs on the real clock. The five seconds only limit how long a failure takes;
    // otherwise the loop ends at the first report, soon after the settle time of 0.05 seconds.
    while (changed.empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        changed = watcher.poll(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    EXPECT_EQ(changed, std::vector<std::string>{"data/mesh/b.obj"});
}

} // namespace halvorn
