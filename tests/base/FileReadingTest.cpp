#include "halvorn/base/FileReading.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace halvorn
{

namespace fs = std::filesystem;

namespace
{
// A kind with a tiny limit, so the limit itself can be tested without large files.
constexpr FileKind SixteenBytes{"test file", 16};

struct ReadCase
{
    const char* name;
    // Makes the file at `path`, or makes it impossible to read; may skip the case.
    std::function<bool(const std::string& path)> make;
    FileKind kind;
    bool reads;
    std::string expected; // the content, or the reason
    // Read as the path with this after it.
    std::string nameTail = "";
};

bool writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
    return true;
}

// A file whose size says what it is but which takes no space: reading it whole would
// cost gigabytes.
bool makeSparse(const std::string& path, std::uint64_t size)
{
    return writeBytes(path, "") && truncate(path.c_str(), static_cast<off_t>(size)) == 0;
}

bool makeSocket(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof(address.sun_path))
    {
        return false;
    }
    path.copy(address.sun_path, path.size());
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return bound;
}

const ReadCase ReadCases[] = {
    {"regular file", [](const std::string& p) { return writeBytes(p, "hello"); }, SixteenBytes, true,
     "hello"},
    {"empty file", [](const std::string& p) { return writeBytes(p, ""); }, SixteenBytes, true, ""},
    {"exactly the limit", [](const std::string& p) { return writeBytes(p, std::string(16, 'x')); },
     SixteenBytes, true, std::string(16, 'x')},
    {"symlink to a file",
     [](const std::string& p)
     { return writeBytes(p + ".target", "via link") && symlink((p + ".target").c_str(), p.c_str()) == 0; },
     SixteenBytes, true, "via link"},
    {"one byte over the limit", [](const std::string& p) { return writeBytes(p, std::string(17, 'x')); },
     SixteenBytes, false, "is 17 bytes, more than the 16 bytes a test file may have"},
    {"sparse 20 GiB world", [](const std::string& p) { return makeSparse(p, 20ull << 30); }, WorldFile, false,
     "is 21474836480 bytes, more than the 67108864 bytes (64 MiB) a world file may have"},
    {"missing", [](const std::string&) { return true; }, SixteenBytes, false,
     "cannot be opened (No such file or directory)"},
    {"directory", [](const std::string& p) { return fs::create_directory(p); }, SixteenBytes, false,
     "is a directory, not a regular file"},
    // Opening a FIFO for reading waits for a writer unless the reader asks not to wait.
    {"FIFO", [](const std::string& p) { return mkfifo(p.c_str(), 0600) == 0; }, SixteenBytes, false,
     "is a FIFO, not a regular file"},
    // Reads forever: no size to check, only the type.
    {"/dev/zero", [](const std::string& p) { return symlink("/dev/zero", p.c_str()) == 0; }, WorldFile, false,
     "is a character device, not a regular file"},
    {"symlink loop", [](const std::string& p) { return symlink(p.c_str(), p.c_str()) == 0; }, SixteenBytes,
     false, "cannot be opened (Too many levels of symbolic links)"},
    // The system would open the file named by the part before the NUL.
    {"NUL in the name", [](const std::string& p) { return writeBytes(p, "another file"); }, SixteenBytes,
     false, "cannot be opened (its name holds a NUL byte)", std::string("\0.png", 5)},
    // Opening one fails with "No such device or address", which says nothing of the file.
    {"socket", [](const std::string& p) { return makeSocket(p); }, SixteenBytes, false,
     "is a socket, not a regular file"},
    // Root reads whatever the mode says; the case says nothing then.
    {"no read permission",
     [](const std::string& p)
     { return geteuid() != 0 && writeBytes(p, "secret") && chmod(p.c_str(), 0200) == 0; },
     SixteenBytes, false, "cannot be opened (Permission denied)"},
};
} // namespace

TEST(FileReading, RegularFilesWithinTheLimitAreReadOthersRefusedWithTheCause)
{
    const fs::path folder = fs::path(::testing::TempDir()) / ("file_reading_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    int index = 0;
    for (const ReadCase& c : ReadCases)
    {
        const std::string path = (folder / std::to_string(index++)).string();
        if (!c.make(path))
        {
            std::printf("case \"%s\" cannot be set up here; skipped\n", c.name);
            continue;
        }
        std::string content = "untouched";
        std::string reason;
        const bool read = readWholeFile(path + c.nameTail, c.kind, content, reason);
        EXPECT_EQ(read, c.reads) << c.name;
        EXPECT_EQ(read ? content : reason, c.expected) << c.name;
        if (!read)
        {
            EXPECT_EQ(content, "untouched") << c.name;
        }
    }
    fs::remove_all(folder);
}

} // namespace halvorn
