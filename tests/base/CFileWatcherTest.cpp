#include "halvorn/base/CFileWatcher.h"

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
    std::ofstream(path, std::ios::binary) << text;
}

class CFileWatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = ::testing::TempDir() + "/watch_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        ASSERT_TRUE(m_watcher.isWatching()) << m_watcher.getFailure();
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string file(const std::string& name) const { return m_folder + "/" + name; }

    std::string m_folder;
    CFileWatcher m_watcher{0.1};
};

struct ChangeCase
{
    const char* name;
    bool existsBefore;
    std::function<void(const std::string& path, const std::string& folder)> change;
};

class CFileWatcherChangeTest : public CFileWatcherTest, public ::testing::WithParamInterface<ChangeCase>
{
};

const ChangeCase ChangeCases[] = {
    {"WrittenInPlace", true, [](const std::string& path, const std::string&) { write(path, "new"); }},
    // How most editors save: a new file renamed over the old one.
    {"ReplacedByRename", true,
     [](const std::string& path, const std::string& folder)
     {
         write(folder + "/.save.tmp", "new");
         fs::rename(folder + "/.save.tmp", path);
     }},
    {"CreatedAfterTheWatchBegan", false,
     [](const std::string& path, const std::string&) { write(path, "new"); }},
    {"Removed", true, [](const std::string& path, const std::string&) { fs::remove(path); }},
};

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
    ASSERT_TRUE(m_watcher.watch(path));
    EXPECT_TRUE(m_watcher.poll(0.0).empty());

    GetParam().change(path, m_folder);
    write(file("other.json"), "changed too, but not watched");
    // Still within the settle time of the events read at 1.0.
    EXPECT_TRUE(m_watcher.poll(1.0).empty());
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
    ASSERT_TRUE(m_watcher.watch(b));
    EXPECT_EQ(m_watcher.watchedCount(), 2u);
    for (int i = 0; i < 5; ++i)
    {
        write(a, "a" + std::to_string(i));
        write(b, "b" + std::to_string(i));
    }
    EXPECT_EQ(m_watcher.poll(5.0), std::vector<std::string>());
    EXPECT_EQ(m_watcher.poll(5.5), (std::vector<std::string>{a, b}));
}

TEST_F(CFileWatcherTest, AFileInAFolderThatDoesNotExistCannotBeWatched)
{
    EXPECT_FALSE(m_watcher.watch(file("missing/x.json")));
    EXPECT_FALSE(m_watcher.isWatched(file("missing/x.json")));
    EXPECT_NE(m_watcher.getFailure().find("missing"), std::string::npos);
}
} // namespace

} // namespace halvorn
