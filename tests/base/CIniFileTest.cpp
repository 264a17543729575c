/*
 * Writes small INI files, loads them with CIniFile and checks the values, the line records, the
 * error texts and the conversion to int. Names and values are expected exactly as they stand in
 * the file, spaces included, with only the line ending removed. The last two tests cover the
 * helpers for file extensions and timestamps and need no files.
 */
#include "halvorn/base/CIniFile.h"
#include "halvorn/base/FileUtils.h"
#include "support/TestTempFolder.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace halvorn
{

namespace
{
// Binary mode writes the text byte for byte, so each test decides for itself where a line ends in
// \r\n or \n.
std::string writeTemp(const std::string& name, const std::string& text)
{
    const std::string path = testTempPath(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}
} // namespace

TEST(CIniFile, KeepsKeysAndValuesUntrimmed)
{
    CIniFile ini;
    ASSERT_TRUE(
        ini.load(writeTemp("untrimmed.ini", "top=1\r\n[ window ]\nwidth = 1024\n#c=3\n\n[mode]\ntype=game")));
    EXPECT_EQ(ini.getString("", "top", "x"), "1");
    // The section is everything between the brackets and the key everything before '=', so "width
    // " with its space is found and "width" is not.
    EXPECT_EQ(ini.getString(" window ", "width ", "x"), " 1024");
    EXPECT_FALSE(ini.hasValue(" window ", "width"));
    // A line that starts with # is a comment even when it contains '='.
    EXPECT_FALSE(ini.hasValue("", "#c"));
    EXPECT_EQ(ini.getString("mode", "type", "demo"), "game");
}

TEST(CIniFile, ListsHeadersAndKeyLinesWithTheirLineNumbers)
{
    CIniFile ini;
    ASSERT_TRUE(ini.load(writeTemp("lines.ini", "top=1\r\n\n# note\n[ window ]\r\nwidth = 1024\n[w]\nb=\n")));
    const std::vector<CIniFile::Line>& lines = ini.getLines();
    // The text has seven lines, but the blank second and the comment third give no record. They
    // still count in the numbering, so the records carry 1, 4, 5, 6 and 7.
    ASSERT_EQ(lines.size(), 5u);
    const auto expect =
        [&](std::size_t i, int number, bool header, const char* section, const char* key, const char* value)
    {
        EXPECT_EQ(lines[i].number, number) << i;
        EXPECT_EQ(lines[i].header, header) << i;
        EXPECT_EQ(lines[i].section, section) << i;
        EXPECT_EQ(lines[i].key, key) << i;
        EXPECT_EQ(lines[i].value, value) << i;
    };
    expect(0, 1, false, "", "top", "1");
    expect(1, 4, true, " window ", "", "");
    expect(2, 5, false, " window ", "width ", " 1024");
    expect(3, 6, true, "w", "", "");
    expect(4, 7, false, "w", "b", "");
}

TEST(CIniFile, InvalidLineDropsEverythingAndSaysWhichLine)
{
    struct Case
    {
        const char* text;
        const char* error;
    } invalid[] = {
        {"[a]\nx=1\nwidth\n",
         "not a valid INI file: line 3: neither [section], key=value nor #comment (no '=')"},
        {"[a]\r\nx=1\r\n\r\n[broken\r\n", "not a valid INI file: line 4: a section header without ']'"},
        {"; comment\n", "not a valid INI file: line 1: neither [section], key=value nor #comment (no '=')"},
    };
    for (const Case& c : invalid)
    {
        CIniFile ini;
        std::string error;
        EXPECT_FALSE(ini.load(writeTemp("invalid.ini", c.text), &error)) << c.text;
        EXPECT_EQ(error, c.error);
        // x=1 stands before the bad line and was valid by itself; it must be gone all the same, so
        // that a caller never works with half a file.
        EXPECT_FALSE(ini.hasValue("a", "x")) << c.text;
        EXPECT_TRUE(ini.getLines().empty()) << c.text;
    }
    CIniFile missing;
    std::string error;
    EXPECT_FALSE(missing.load("/nonexistent/startup.ini", &error));
    EXPECT_EQ(error, "cannot be opened (No such file or directory)");
    CIniFile folder;
    EXPECT_FALSE(folder.load(::testing::TempDir(), &error));
    EXPECT_EQ(error, "is a directory, not a regular file");
}

TEST(CIniFile, ByteOrderMarkBeforeTheFirstLineIsSkipped)
{
    CIniFile ini;
    // The three bytes EF BB BF are the UTF-8 byte order mark. If they were kept, the first line
    // would not begin with '[' and, having no '=', would make the load fail.
    ASSERT_TRUE(ini.load(writeTemp("bom.ini", "\xEF\xBB\xBF[mode]\ntype=game\n")));
    EXPECT_EQ(ini.getString("mode", "type", "demo"), "game");
}

TEST(CIniFile, MergesRepeatedSectionsLaterWins)
{
    CIniFile ini;
    ASSERT_TRUE(ini.load(writeTemp("merge.ini", "[w]\na=1\nb=2\n[x]\n[w]\nb=3\n")));
    // Only b is overwritten by the second [w]; a survives from the first, although [x] stands
    // between them.
    EXPECT_EQ(ini.getString("w", "a", ""), "1");
    EXPECT_EQ(ini.getString("w", "b", ""), "3");
}

TEST(CIniFile, GetIntCases)
{
    struct Case
    {
        const char* value;
        // Leading spaces and a sign are accepted and reading stops at the first non-digit, so
        // "1024px" gives 1024. No digits or a number too large for int gives the fallback 800, not
        // the nearest limit. The smallest int is written as a subtraction because 2147483648
        // itself does not fit an int.
        int expected;
    } cases[] = {{"1024", 1024},
                 {"1024px", 1024},
                 {"  -5", -5},
                 {"+7", 7},
                 {"abc", 800},
                 {"99999999999", 800},
                 {"-2147483648", -2147483647 - 1},
                 {"", 800}};
    for (const Case& c : cases)
    {
        CIniFile ini;
        ASSERT_TRUE(ini.load(writeTemp("int.ini", std::string("[w]\nv=") + c.value + "\n")));
        EXPECT_EQ(ini.getInt("w", "v", 800), c.expected) << c.value;
    }
}

TEST(FileUtils, ExtensionCases)
{
    struct Case
    {
        const char* path;
        // Only a dot after the last separator counts, and a backslash is a separator too:
        // "data.d/startup" has no extension.
        const char* expected;
    } cases[] = {{"data/startup.ini", "ini"}, {"data.d/startup", ""}, {"noext", ""},
                 {"a/b.tar.gz", "gz"},        {"trailing.", ""},      {"data\\x.json", "json"}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(getFileExtension(c.path), c.expected) << c.path;
    }
}

TEST(FileUtils, TimestampHasFourteenDigits)
{
    const std::string stamp = getTimestamp();
    ASSERT_EQ(stamp.size(), 14u);
    EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos);
}

} // namespace halvorn
