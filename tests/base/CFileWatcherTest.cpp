/*
 * Runs a CFileWatcher against real files in a folder made for each test, handing poll its times by
 * hand so that settling and retrying are tested without sleeping. A test registers paths with
 * watch, changes the files and polls at rising times: the poll that first reads the events reports
 * nothing, and one past the settle time reports the changed paths. Two parameterised suites repeat
 * such a check for several ways of changing a file and of replacing its folder.
 */
#include "halvorn/base/CFileWatcher.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace halvorn
{

namespace
{
namespace fs = std::filesystem;

void write(const std::string& path, const std::string& text)
{
    // The stream is a temporary, so the file is flushed and closed before this returns and the
    // next poll finds the whole change.
    std::ofstream(path, std::ios::binary) << text;
}

class CFileWatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and test name keep tests that run side by side apart. In the
        // parameterised suites the name contains a slash, so the folder is nested and needs
        // create_directories.
        m_folder = ::testing::TempDir() + "/watch_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        ASSERT_TRUE(m_watcher.isWatching()) << m_watcher.getFailure();
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string file(const std::string& name) const { return m_folder + "/" + name; }

    std::string m_folder;
    // The settle time, in the same unit as the times given to poll.
    CFileWatcher m_watcher{0.1};
};

struct ChangeCase
{
    const char* name;
    bool existsBefore;
    std::function<void(const std::string& path, const std::string& folder)> change;
};

// GoogleTest finds this by argument-dependent lookup and uses it in its messages; without it the
// struct would be printed as raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* out)
{
    *out << c.name;
}

class CFileWatcherChangeTest : public CFileWatcherTest, public ::testing::WithParamInterface<ChangeCase>
{
};

const ChangeCase ChangeCases[] = {
    {"WrittenInPlace", true, [](const std::string& path, const std::string&) { write(path, "new"); }},
    // How most editors save: a new file renamed over the old one.
    {"ReplacedByRename", true,
     [](const std::string& path, const std::string& folder)
     {
         // After the rename the path names a different file on disk, so a watch tied to the old
         // file alone would miss the new one.
         write(folder + "/.save.tmp", "new");
         fs::rename(folder + "/.save.tmp", path);
     }},
    {"CreatedAfterTheWatchBegan", false,
     [](const std::string& path, const std::string&) { write(path, "new"); }},
    {"Removed", true, [](const std::string& path, const std::string&) { fs::remove(path); }},
};

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Changes, CFileWatcherChangeTest, ::testing::ValuesIn(ChangeCases),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

TEST_P(CFileWatcherChangeTest, IsReportedOnceWhenSettledAndNotForItsNeighbour)
{
    const std::string path = file("watched.json");
    if (GetParam().existsBefore)
    {
        write(path, "old");
    }
    write(file("other.json"), "old");
    // This must succeed even where the file does not exist yet: only its folder has to be there.
    ASSERT_TRUE(m_watcher.watch(path));
    EXPECT_TRUE(m_watcher.poll(0.0).empty());

    GetParam().change(path, m_folder);
    write(file("other.json"), "changed too, but not watched");
    // Still within the settle time of the events read at 1.0.
    EXPECT_TRUE(m_watcher.poll(1.0).empty());
    // The events were read at 1.0 and the settle time is 0.1, so 1.2 is past the 1.1 at which the
    // change counts as settled.
    EXPECT_EQ(m_watcher.poll(1.2), std::vector<std::string>{path});
    EXPECT_TRUE(m_watcher.poll(2.0).empty());
}

TEST_F(CFileWatcherTest, ABurstOfWritesIsOneChangeAndEachFileIsReportedAsItWasAdded)
{
    const std::string a = file("a.glsl");
    const std::string b = file("b.glsl");
    write(a, "a");
    write(b, "b");
    ASSERT_TRUE(m_watcher.watch(a));
    ASSERT_TRUE(m_watcher.watch(b));
    // Watching a path a second time succeeds but adds nothing, so the count stays at 2.
    ASSERT_TRUE(m_watcher.watch(b));
    EXPECT_EQ(m_watcher.watchedCount(), 2u);
    for (int i = 0; i < 5; ++i)
    {
        write(a, "a" + std::to_string(i));
        write(b, "b" + std::to_string(i));
    }
    // Settling runs from the time given to the poll that reads the events, whenever the writes
    // were made. Ten writes read at 5.0 are thus one change per file at 5.5, reported in the order
    // of the watch calls.
    EXPECT_EQ(m_watcher.poll(5.0), std::vector<std::string>());
    EXPECT_EQ(m_watcher.poll(5.5), (std::vector<std::string>{a, b}));
}

// How a folder comes to be replaced: its watch ends, and the folder that takes its place
// must be watched in its turn.
struct ReplaceCase
{
    const char* name;
    std::function<void(const std::string& folder)> replace;
    // The folder above went too: its watched file is checked again as well.
    bool parentReplaced;
};

void PrintTo(const ReplaceCase& c, std::ostream* out)
{
    *out << c.name;
}

const ReplaceCase ReplaceCases[] = {
    {"DeletedAndMadeAgain",
     [](const std::string& folder)
     {
         fs::remove_all(folder);
         fs::create_directories(folder);
         write(folder + "/a.glsl", "back");
         write(folder + "/b.glsl", "back");
     },
     false},
    {"MovedAwayAndACopyPutInItsPlace",
     [](const std::string& folder)
     {
         // The old folder lives on under another name, so the test can later edit a file in it and
         // see that nothing is reported.
         fs::rename(folder, folder + ".old");
         fs::copy(folder + ".old", folder, fs::copy_options::recursive);
     },
     false},
    {"ParentDeletedAndMadeAgain",
     [](const std::string& folder)
     {
         // This removes the whole shader folder, so both the folder of the two .glsl files and the
         // one above it need to be found again.
         fs::remove_all(fs::path(folder).parent_path());
         fs::create_directories(folder);
         write(folder + "/a.glsl", "back");
         write(folder + "/b.glsl", "back");
     },
     true},
};

class CFileWatcherReplaceTest : public CFileWatcherTest, public ::testing::WithParamInterface<ReplaceCase>
{
};

INSTANTIATE_TEST_SUITE_P(Replaced, CFileWatcherReplaceTest, ::testing::ValuesIn(ReplaceCases),
                         [](const ::testing::TestParamInfo<ReplaceCase>& info) { return info.param.name; });

TEST_P(CFileWatcherReplaceTest, AReplacedFolderIsWatchedAgainAndItsFilesCheckedAgain)
{
    // Deleted and made again, a folder used to be deaf for the rest of the run.
    const std::string folder = file("shader/include");
    fs::create_directories(folder);
    const std::string a = folder + "/a.glsl";
    const std::string b = folder + "/b.glsl";
    write(a, "a");
    write(b, "b");
    ASSERT_TRUE(m_watcher.watch(a));
    ASSERT_TRUE(m_watcher.watch(b));
    // p.ini is never written, before or after. When the parent is replaced it is still expected in
    // the report, because a new folder means that every watched name in it is checked again.
    ASSERT_TRUE(m_watcher.watch(file("shader/p.ini")));

    GetParam().replace(folder);
    double now = 1.0;
    std::vector<std::string> reported;
    // Found again within the retry time, then its files are reported once settled.
    std::vector<std::string> expected{a, b};
    if (GetParam().parentReplaced)
    {
        expected.push_back(file("shader/p.ini"));
    }
    for (; now < 2.0 && reported.size() < expected.size(); now += 0.05)
    {
        for (const std::string& path : m_watcher.poll(now))
        {
            reported.push_back(path);
        }
    }
    std::sort(reported.begin(), reported.end());
    // Neither the order of the reports nor a repeated path matters here, only which paths were
    // named.
    reported.erase(std::unique(reported.begin(), reported.end()), reported.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(reported, expected);
    // The loop has already added 0.05 after the poll that completed the list, so that poll came
    // before 1.55: finding the folder and settling together took less than 0.55.
    EXPECT_LT(now, 1.6);
    // Ten polls over one unit of time use up late events from the replacement, so that the next
    // report can only come from the edits below.
    for (int i = 0; i < 10; ++i)
    {
        m_watcher.poll(now += 0.1);
    }

    // Edits in the new folder are heard, and the old one's are not.
    write(a, "edited");
    if (fs::exists(folder + ".old"))
    {
        write(folder + ".old/b.glsl", "edited in the old folder");
    }
    // This poll reads the events and starts the settling; the next, 0.2 later, is past the settle
    // time of 0.1.
    m_watcher.poll(now += 0.05);
    EXPECT_EQ(m_watcher.poll(now += 0.2), std::vector<std::string>{a});
    fs::remove_all(folder + ".old");
}

TEST_F(CFileWatcherTest, AFileInAFolderThatDoesNotExistCannotBeWatched)
{
    // The refused path must not stay registered, and the failure text must name the folder that is
    // missing.
    EXPECT_FALSE(m_watcher.watch(file("missing/x.json")));
    EXPECT_FALSE(m_watcher.isWatched(file("missing/x.json")));
    EXPECT_NE(m_watcher.getFailure().find("missing"), std::string::npos);
}
} // namespace

} // namespace halvorn
