/*
 * Runs the file and folder writers against a real temporary folder and checks three things: the
 * returned flag, the exact reason text, and what the folder holds afterwards. The tables carry
 * lambdas that set up the obstacle, and one loop per table then makes the call and compares.
 * Folder listings are taken in full, so a temporary file or staging folder left behind fails a
 * case even when the target file is right. The staging test is a single sequence instead: its
 * later steps rely on the folder committed by the earlier ones.
 */
#include "halvorn/base/FileWriting.h"

#include "support/CSmallFileSystem.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace halvorn
{

namespace fs = std::filesystem;

namespace
{
// A file that cannot be opened gives an empty string, the same as an empty file, so callers also
// check the return value or the folder's names.
std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every name in the folder, temporary ones included.
std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    // With an error code, a folder that cannot be opened gives an empty list instead of an
    // exception. The "missing folder" case needs this: its parent is absent both before and after
    // the write, and the two empty lists compare equal.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
    {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order, so the names are sorted to make two listings
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
}

class FileWritingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_folder = ::testing::TempDir() + "halvorn_file_writing_" + std::to_string(getpid());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string m_folder;
};

struct WriteCase
{
    // Shown with a failure through SCOPED_TRACE, and in the line printed for a skipped case.
    const char* name;
    // Prepares `folder` (an empty one) and says where to write; may ask to skip.
    std::function<std::string(const std::string& folder, std::unique_ptr<CSmallFileSystem>& disk)> make;
    const char* expectedReason; // null: written
};

// Compared whole after a write, so a file cut short at any length fails, and it cannot be confused
// with the three bytes "old".
const std::string NewContent(6000, 'n');

const WriteCase WriteCases[] = {
    {"new file", [](const std::string& f, auto&) { return f + "/a.png"; }, nullptr},
    {"over an old file",
     [](const std::string& f, auto&)
     {
         std::ofstream(f + "/a.png") << "old";
         return f + "/a.png";
     },
     nullptr},
    // The kernel's own full disk: the old file stays whole, no temporary one is left.
    {"full disk",
     [](const std::string& f, std::unique_ptr<CSmallFileSystem>& disk)
     {
         // Handed out through the reference so that the mount outlives this lambda; the loop still
         // has to write to it and read it back.
         disk = std::make_unique<CSmallFileSystem>(f + "/disk", 64 * 1024);
         if (!disk->isMounted())
         {
             // An empty path asks the loop to skip the case, since mounting may not be possible
             // where the test runs.
             return std::string();
         }
         // The old file has to be there before the disk is filled; it is the content that the
         // failed write must leave alone.
         std::ofstream(f + "/disk/a.png") << "old";
         disk->fill(1024);
         return f + "/disk/a.png";
     },
     "cannot be written (No space left on device)"},
    {"read-only disk",
     [](const std::string& f, std::unique_ptr<CSmallFileSystem>& disk)
     {
         disk = std::make_unique<CSmallFileSystem>(f + "/disk", 64 * 1024, true);
         return disk->isMounted() ? f + "/disk/a.png" : std::string();
     },
     "cannot be created (Read-only file system)"},
    {"missing folder", [](const std::string& f, auto&) { return f + "/gone/a.png"; },
     "cannot be created (No such file or directory)"},
    {"a folder by that name",
     [](const std::string& f, auto&)
     {
         // A regular file cannot be renamed over a directory. The expected reason speaks of
         // putting in place, not of creating, so the failure has to come at the last step, and the
         // unchanged listing shows that the temporary file was removed.
         fs::create_directory(f + "/a.png");
         return f + "/a.png";
     },
     "cannot be put in place (Is a directory)"},
};
} // namespace

TEST_F(FileWritingTest, FilesAreWrittenWholeOrNotAtAllWithTheSystemsReason)
{
    for (const WriteCase& c : WriteCases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        // Declared inside the loop so that it is destroyed at the end of the round, before the
        // next round's remove_all reaches the folder.
        std::unique_ptr<CSmallFileSystem> disk;
        const std::string path = c.make(m_folder, disk);
        if (path.empty())
        {
            std::printf("[ SKIPPED  ] %s: cannot mount a small file system here\n", c.name);
            continue;
        }
        // For the disk cases this is the "disk" folder and not m_folder, so the listing covers the
        // place where the target itself lies.
        const std::string folder = fs::path(path).parent_path().string();
        const auto namesBefore = namesIn(folder);
        // Stays empty when there is no old file. A refused write that created one would then be
        // caught by the comparison of names.
        const std::string before = fs::is_regular_file(path) ? readFile(path) : "";
        std::string reason;
        const bool written = writeFileAtomically(path, NewContent, reason);
        if (c.expectedReason == nullptr)
        {
            EXPECT_TRUE(written) << reason;
            EXPECT_EQ(readFile(path), NewContent);
            EXPECT_EQ(namesIn(folder), std::vector<std::string>{"a.png"});
            continue;
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(reason, c.expectedReason);
        // What was there before is there as it was, and nothing else.
        EXPECT_EQ(namesIn(folder), namesBefore);
        if (fs::is_regular_file(path))
        {
            EXPECT_EQ(readFile(path), before);
        }
    }
}

TEST_F(FileWritingTest, FoldersAreMadeOrTheObstacleNamed)
{
    const struct
    {
        const char* name;
        std::function<void(const std::string& path)> make;
        // The reason is compared in full, so the system's own error text in brackets is part of
        // what makeFolder promises.
        const char* expectedReason; // null: made or there
    } cases[] = {
        {"missing, with its parent", [](const std::string&) {}, nullptr},
        {"there already", [](const std::string& p) { fs::create_directories(p); }, nullptr},
        {"link to a folder",
         [](const std::string& p)
         {
             fs::create_directories(p + ".target");
             fs::create_directories(fs::path(p).parent_path());
             // The link takes the very name that is asked for; makeFolder has to accept it because
             // it leads to a folder.
             fs::create_directory_symlink(p + ".target", p);
         },
         nullptr},
        {"a file", [](const std::string& p)
         {
             fs::create_directories(fs::path(p).parent_path());
             std::ofstream(p) << "x";
         },
         "is not a folder"},
        {"dangling link",
         [](const std::string& p)
         {
             fs::create_directories(fs::path(p).parent_path());
             // The target is never created. The link itself exists, though, so the reason has to
             // name the link and not a plain missing folder.
             fs::create_directory_symlink(p + ".nowhere", p);
         },
         "is a link to a missing folder (No such file or directory)"},
        {"a file on the way",
         [](const std::string& p)
         {
             // For m_folder/parent/shots this makes m_folder only. The next line puts a file where
             // "parent" should be a folder, so the path below it cannot be looked up.
             fs::create_directories(fs::path(p).parent_path().parent_path());
             std::ofstream(fs::path(p).parent_path()) << "x";
         },
         "cannot be examined (Not a directory)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // m_folder is not made again here, so the first case has three levels to create: m_folder,
        // "parent" and "shots".
        fs::remove_all(m_folder);
        const std::string path = m_folder + "/parent/shots";
        c.make(path);
        std::string reason;
        const bool made = makeFolder(path, reason);
        EXPECT_EQ(made, c.expectedReason == nullptr) << reason;
        if (c.expectedReason != nullptr)
        {
            EXPECT_EQ(reason, c.expectedReason);
        }
        else
        {
            // is_directory follows links, so the case with a link to a folder passes here too.
            EXPECT_TRUE(fs::is_directory(path));
        }
    }
}

TEST_F(FileWritingTest, StagedFolderShowsUnderItsNameOnlyWhenCommitted)
{
    const std::string final = m_folder + "/dossier";
    std::string reason;
    {
        // The inner scope ends the object's life before the listing below, so its destructor has
        // done the cleaning by then.
        CStagedFolder dropped(final);
        ASSERT_TRUE(dropped.begin(reason)) << reason;
        ASSERT_TRUE(writeFileAtomically(dropped.getStagingPath() + "/01.png", "one", reason)) << reason;
        EXPECT_FALSE(fs::exists(final));
    }
    // Dropped without a commit: nothing is left, not even the staging folder.
    EXPECT_TRUE(namesIn(m_folder).empty());

    CStagedFolder staged(final);
    ASSERT_TRUE(staged.begin(reason)) << reason;
    ASSERT_TRUE(writeFileAtomically(staged.getStagingPath() + "/01.png", "one", reason)) << reason;
    ASSERT_TRUE(staged.commit(reason)) << reason;
    EXPECT_EQ(namesIn(m_folder), std::vector<std::string>{"dossier"});
    EXPECT_EQ(readFile(final + "/01.png"), "one");

    // A folder that took the name meanwhile is never replaced.
    CStagedFolder late(final);
    // Beginning succeeds although the name is already taken; the clash is reported by commit.
    ASSERT_TRUE(late.begin(reason)) << reason;
    ASSERT_TRUE(writeFileAtomically(late.getStagingPath() + "/01.png", "two", reason)) << reason;
    EXPECT_FALSE(late.commit(reason));
    EXPECT_EQ(reason, "cannot be put in place (File exists)");
    // `late` is still alive at this point, so a failed commit may not leave its staging folder in
    // m_folder until the destructor runs.
    EXPECT_EQ(namesIn(m_folder), std::vector<std::string>{"dossier"});
    EXPECT_EQ(readFile(final + "/01.png"), "one");
}

} // namespace halvorn
