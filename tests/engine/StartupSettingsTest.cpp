/*
 * Writes small INI and JSON texts to temporary files, has readStartupSettings read them, and
 * compares the resulting settings, and in the later tests the captured log lines, with tables of
 * expected values. writeTemp makes the file, a row of the table names it and gives its text, and
 * expectSettings compares the fields. The first tests check values alone; later ones capture the
 * log around the read and demand exact warnings. One of them also runs checkStartupSettings after
 * the read, so that a value already warned about while reading must not be reported a second time.
 */
#include "halvorn/engine/StartupSettings.h"
#include "support/CLogCapture.h"
#include "support/TestTempFolder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace halvorn
{

namespace
{
// The stream is a temporary, so it is flushed and closed at the end of its own statement, before
// the path is handed to a reader. Binary mode keeps the bytes as the case gives them, which the
// CRLF and NUL rows depend on. Writing to the same name again replaces the old content.
std::string writeTemp(const std::string& name, const std::string& text)
{
    const std::string path = testTempPath(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Rows fill this by position, so the order of the fields is part of every table below. Swapping
// two neighbouring strings would still compile and would compare the wrong settings; a new field
// belongs at the end, with a default.
struct Expected
{
    std::string mode;
    std::string sceneFile;
    int width;
    int height;
    std::string title;
    std::string renderer;
    std::string gameFile;
    // This field and the next have defaults so that a row may stop after the game file. Such a row
    // still checks them: it demands "auto" and 30.
    std::string quality = "auto";
    int targetFps = 30;
};

// Expected wherever the built-in defaults stand, in demo mode or for an INI file without a scene.
// A JSON file that parses is expected to leave the scene empty instead, while the default game
// file holds for both formats.
const char* const DefaultScene = "data/world/test_1.json";
const char* const DefaultGame = "data/game/vexmoor/game.json";

// One file and the settings it must give. The name also labels a failure, so it should be unique
// within the table and should not be reused by another test that may run at the same time.
struct Case
{
    const char* name; // file name: its extension picks the reader
    std::string text;
    Expected expected;
};

// Uses EXPECT rather than ASSERT, so one wrong field does not hide the others, and adds the name
// because the failing line is the same for every row. Budgets are not compared here; they have a
// test of their own.
void expectSettings(const StartupSettings& s, const Expected& e, const char* name)
{
    EXPECT_EQ(s.mode, e.mode) << name;
    EXPECT_EQ(s.sceneFile, e.sceneFile) << name;
    EXPECT_EQ(s.windowWidth, e.width) << name;
    EXPECT_EQ(s.windowHeight, e.height) << name;
    EXPECT_EQ(s.windowTitle, e.title) << name;
    EXPECT_EQ(s.rendererName, e.renderer) << name;
    EXPECT_EQ(s.gameFile, e.gameFile) << name;
    EXPECT_EQ(s.qualityLevel, e.quality) << name;
    EXPECT_EQ(s.targetFps, e.targetFps) << name;
}
} // namespace

// The defaults are spelled out as literals instead of being taken from a default StartupSettings,
// so a changed default shows up as a failure here.
TEST(StartupSettings, MissingFileGivesDefaults)
{
    expectSettings(readStartupSettings("/nonexistent/startup.ini"),
                   {"demo", DefaultScene, 800, 600, "Halvorn", "deferred", DefaultGame}, "missing");
    // An empty path has neither a file nor an extension to pick a reader by, and must end in the
    // same defaults as a missing file.
    expectSettings(readStartupSettings(""),
                   {"demo", DefaultScene, 800, 600, "Halvorn", "deferred", DefaultGame}, "empty path");
}

TEST(StartupSettings, IniFiles)
{
    // Keys match exactly, so "type " with a blank sets nothing, while a value such as "Demo" is
    // kept as written. A number is read from its leading digits: 768px gives 768, but 99999999999
    // does not fit and leaves 800. A section may occur twice and the later key wins, so width 1
    // becomes 2. A semicolon starts no comment here: that line has no '=', which makes the whole
    // file invalid, and width 1024 is dropped with it. A carriage return at the line end is not
    // part of the value.
    const Case cases[] = {
        {"full.ini",
         "# all set\n[mode]\ntype=game\n[scene]\nfile=data/world/x.json\n[window]\nwidth=1280\nheight=720\n"
         "title=Space\n[renderer]\ntype=deferred\n[game]\nfile=data/game/g.json\n",
         {"game", "data/world/x.json", 1280, 720, "Space", "deferred", "data/game/g.json"}},
        // Without a renderer line, as with no file at all, the deferred renderer.
        {"empty.ini", "", {"demo", DefaultScene, 800, 600, "Halvorn", "deferred", DefaultGame}},
        {"blanks.ini",
         "[mode]\ntype = game\n",
         {"demo", DefaultScene, 800, 600, "Halvorn", "deferred", DefaultGame}},
        {"case.ini",
         "[mode]\ntype=Demo\n",
         {"Demo", DefaultScene, 800, 600, "Halvorn", "deferred", DefaultGame}},
        // A side that is no number or out of range keeps the default, said at its line.
        {"numbers.ini",
         "[window]\nwidth=abc\nheight=-5\n",
         {"demo", DefaultScene, 800, 600, "Halvorn", "deferred", DefaultGame}},
        {"huge.ini",
         "[window]\nwidth=99999999999\nheight=768px\n",
         {"demo", DefaultScene, 800, 768, "Halvorn", "deferred", DefaultGame}},
        {"merged.ini",
         "[window]\nwidth=1\n[mode]\ntype=game\n[window]\nwidth=2\nheight=3\n",
         {"game", DefaultScene, 2, 3, "Halvorn", "deferred", DefaultGame}},
        // One bad line throws away the valid lines before it as well.
        {"invalid.ini",
         "[window]\nwidth=1024\nheight\n",
         {"demo", DefaultScene, 800, 600, "Halvorn", "deferred", DefaultGame}},
        {"semicolon.ini",
         "; comment\n[window]\nwidth=1024\n",
         {"demo", DefaultScene, 800, 600, "Halvorn", "deferred", DefaultGame}},
        {"crlf.ini",
         "[window]\r\nwidth=640\r\ntitle=T\r\n",
         {"demo", DefaultScene, 640, 600, "T", "deferred", DefaultGame}},
        // A level or frame rate that cannot be used was said at its line: the default.
        {"quality.ini",
         "[quality]\nlevel=low\ntarget_fps=45\n",
         {"demo", DefaultScene, 800, 600, "Halvorn", "deferred", DefaultGame, "low", 45}},
        {"quality_odd.ini",
         "[quality]\nlevel=Ultra\ntarget_fps=abc\n",
         {"demo", DefaultScene, 800, 600, "Halvorn", "deferred", DefaultGame, "auto", 30}},
    };
    for (const Case& c : cases)
    {
        // The extension in the row's name reaches the reader through the path, so renaming a row
        // can change which format is tested.
        expectSettings(readStartupSettings(writeTemp(c.name, c.text)), c.expected, c.name);
    }
}

TEST(StartupSettings, BudgetsAreReadAndThoseThatCannotBeUsedKeepTheirDefault)
{
    // The comparison goes against a default-constructed object, so the default budgets can be
    // changed without touching this test.
    const LoadBudgets defaults;
    const StartupSettings set = readStartupSettings(
        writeTemp("budgets_set.ini", "[budgets]\nimage_mebibytes=4096\nmesh_vertices=5\nobjects=7\n"));
    // The file counts in mebibytes and the setting in bytes: 4096 shifted left by 20 is
    // 4294967296. That is one more than 32 bits can hold, so the row also catches a conversion
    // done in a narrower type; the ull suffix keeps the expected value itself from overflowing.
    EXPECT_EQ(set.budgets.imageBytes, 4096ull << 20);
    EXPECT_EQ(set.budgets.meshVertices, 5u);
    EXPECT_EQ(set.budgets.worldObjects, 7u);
    // A budget the file does not mention keeps its default even though its neighbours were set.
    EXPECT_EQ(set.budgets.maxImageSide, defaults.maxImageSide);
    // Three ways to be unusable: zero is below the minimum of 1, 1e9 is not written as a whole
    // number, and -3 is negative. Budgets are stricter than window sides here: a width of 1e3 is
    // read as its leading 1, but 1e9 is refused as a whole.
    const StartupSettings bad = readStartupSettings(
        writeTemp("budgets_bad.ini", "[budgets]\nimage_mebibytes=0\nmesh_vertices=1e9\nobjects=-3\n"));
    EXPECT_EQ(bad.budgets.imageBytes, defaults.imageBytes);
    EXPECT_EQ(bad.budgets.meshVertices, defaults.meshVertices);
    EXPECT_EQ(bad.budgets.worldObjects, defaults.worldObjects);
}

TEST(StartupSettings, JsonFilesAlwaysSelectGameMode)
{
    // Whatever parses as JSON selects game mode with an empty scene, even an array or a bare
    // number. Fractions are cut, so 1024.7 gives 1024. Types are not converted: the string "1024"
    // and the value true both leave the default. 4294967296 is 2 to the power of 32 and would
    // become 0 if it were narrowed to 32 bits, so the range has to be tested before the
    // conversion. The last row lacks its closing braces, does not parse, and therefore falls back
    // to demo mode like a missing file.
    const Case cases[] = {
        {"full.json",
         R"({"window": {"width": 1024.7, "height": 700, "title": "J"}, "renderer": {"type": "forward"},
             "game": {"file": "data/game/g.json"}, "quality": {"level": "medium", "target_fps": 60}})",
         {"game", "", 1024, 700, "J", "forward", "data/game/g.json", "medium", 60}},
        {"empty.json", "{}", {"game", "", 800, 600, "Halvorn", "deferred", DefaultGame}},
        {"wrong_types.json",
         R"({"window": {"width": "1024", "height": true, "title": 5}, "renderer": {"type": 1},
             "quality": {"level": 2, "target_fps": "60"}})",
         {"game", "", 800, 600, "Halvorn", "deferred", DefaultGame}},
        {"out_of_range.json",
         R"({"window": {"width": 4294967296, "height": -3000000000}})",
         {"game", "", 800, 600, "Halvorn", "deferred", DefaultGame}},
        // Values that are not objects cannot have members: they count as absent.
        {"top_array.json", "[1, 2, 3]", {"game", "", 800, 600, "Halvorn", "deferred", DefaultGame}},
        {"top_number.json", "42", {"game", "", 800, 600, "Halvorn", "deferred", DefaultGame}},
        {"members_not_objects.json",
         R"({"window": [800, 600], "game": "g.json", "renderer": 3, "quality": "low"})",
         {"game", "", 800, 600, "Halvorn", "deferred", DefaultGame}},
        {"broken.json",
         R"({"window": {"width": 1024)",
         {"demo", DefaultScene, 800, 600, "Halvorn", "deferred", DefaultGame}},
    };
    for (const Case& c : cases)
    {
        expectSettings(readStartupSettings(writeTemp(c.name, c.text)), c.expected, c.name);
    }
}

TEST(StartupSettings, OtherExtensionsAreNotRead)
{
    // The text would select game mode if it were read, so getting demo back proves that it was
    // not. The upper-case name shows that the extension is compared with its case.
    for (const char* name : {"startup.txt", "startup.INI", "startup"})
    {
        expectSettings(readStartupSettings(writeTemp(name, "[mode]\ntype=game\n")),
                       {"demo", DefaultScene, 800, 600, "Halvorn", "deferred", DefaultGame}, name);
    }
    // The dot belongs to a folder name, so the file has no extension.
    expectSettings(readStartupSettings("data.d/startup"),
                   {"demo", DefaultScene, 800, 600, "Halvorn", "deferred", DefaultGame}, "data.d/startup");
}

// A line that sets nothing, or not what it seems to, is still taken as the INI rules
// say, and gets one warning naming the file, the line and what was expected.
TEST(StartupSettings, LinesThatSetNothingAreWarnedAboutOneEach)
{
    // Each list holds the warnings in the order of the file's lines, and an empty list demands
    // silence. Text about one line starts with a blank after the path, text about the whole file
    // with a colon. Reading and range are separate steps: 0x400 is read as 0, its digits before
    // the x, and 0 is then outside 1 to 8192, so 800 is used. A leading plus is accepted, which is
    // why height=+720 has no warning.
    const struct
    {
        const char* name;
        // A std::string and not a plain pointer, because one row contains a NUL that would end a C
        // string early. That row passes its length by hand: its lines have 7, 10, 6, 11, 11 and 13
        // bytes, together 58. Editing the row means counting again, or its end is cut off or read
        // past.
        std::string text;
        std::vector<std::string> warnings; // after "[settings] <path>"
    } cases[] = {
        {"lines_known.ini",
         "# ok\n[mode]\ntype=demo\n[window]\nwidth=1\nheight=2\ntitle=T\n[renderer]\ntype=forward\n"
         "[scene]\nfile=f\n[game]\nfile=g\n[quality]\nlevel=auto\ntarget_fps=30\n",
         {}},
        {"lines_blanks.ini",
         "[mode]\ntype = game\n",
         {" line 2: 'type = game' is ignored: keys take no blanks around '='; expected 'type=game'"}},
        {"lines_value_blank.ini",
         "[mode]\ntype= demo\n[window]\ntitle=Halvorn \n",
         {" line 2: 'type= demo' keeps the blanks around its value, so it is not demo or game: taken as game "
          "mode (only 'demo' selects the demo); expected 'type=demo'",
          " line 4: 'title=Halvorn ' keeps the blanks around its value; expected 'title=Halvorn'"}},
        // A mode or renderer that is not exactly one of its words still selects as before,
        // and says so: another case, nothing, a NUL.
        {"lines_words.ini",
         std::string("[mode]\ntype=GAME\ntype=\ntype=demo\0\n[renderer]\ntype=Forward\n", 58),
         {" line 2: 'type=GAME' is not demo or game: taken as game mode (only 'demo' selects the demo); "
          "expected 'type=demo' or 'type=game'",
          " line 3: 'type=' is not demo or game: taken as game mode (only 'demo' selects the demo); expected "
          "'type=demo' or 'type=game'",
          " line 4: 'type=demo\\x00' is not demo or game: taken as game mode (only 'demo' selects the demo); "
          "expected 'type=demo' or 'type=game'",
          " line 6: 'type=Forward' is not deferred or forward: the deferred renderer is used; expected "
          "'type=deferred' or 'type=forward'"}},
        {"lines_unknown_key.ini",
         "[window]\nwidht=1024\n",
         {" line 2: 'widht=1024' is ignored: unknown key in [window]; expected width, height or title"}},
        // Said once at the header, not again for each key below it.
        {"lines_unknown_section.ini",
         "[windows]\nwidth=1024\nheight=700\n[mode]\ntype=game\n",
         {" line 1: '[windows]' is ignored: unknown section; expected [mode], [scene], [window], [renderer], "
          "[game], [budgets] or [quality] (its keys are ignored too)"}},
        // Budgets are whole numbers from 1 up; another value keeps the default, said at its line.
        {"lines_budgets.ini",
         "[budgets]\nimage_mebibytes=4096\nmesh_vertices=many\nobjects=0\n",
         {" line 3: 'mesh_vertices=many' is not a whole number from 1 to 1099511627776: the default is used; "
          "expected a whole number such as 'mesh_vertices=20000000'",
          " line 4: 'objects=0' is not a whole number from 1 to 1099511627776: the default is used; expected a "
          "whole number such as 'objects=200000'"}},
        {"lines_unknown_quality_key.ini",
         "[quality]\nscale=0.5\n",
         {" line 2: 'scale=0.5' is ignored: unknown key in [quality]; expected level or target_fps"}},
        {"lines_fps_no_number.ini",
         "[quality]\ntarget_fps=fast\n",
         {" line 2: 'target_fps=fast' is ignored: no number; expected a whole number of frames per second "
          "from 1 to 1000, such as 'target_fps=30'"}},
        {"lines_quality_values.ini",
         "[quality]\nlevel=Low\ntarget_fps=29.97\n",
         {" line 2: 'level=Low' is not auto, high, medium or low: auto is used; expected 'level=auto', "
          "'level=high', 'level=medium' or 'level=low'",
          " line 3: 'target_fps=29.97' is not a whole number: read as 29; expected a whole number of frames "
          "per second from 1 to 1000, such as 'target_fps=30'"}},
        {"lines_section_blanks.ini",
         "[ window ]\nwidth=1024\n",
         {" line 1: '[ window ]' is ignored: section names take no blanks; expected [window]"}},
        {"lines_no_section.ini",
         "type=game\n[mode]\n",
         {" line 1: 'type=game' is ignored: it comes before any section; expected a line such as "
          "[mode] above it"}},
        // A side that reads as no number keeps the default; one with a tail is read as its
        // leading digits, one out of range keeps the default: each said at its line, with
        // what was taken.
        {"lines_side_no_number.ini",
         "[window]\nwidth=1024\nheight=abc\n",
         {" line 3: 'height=abc' is ignored: no number; expected a whole number of pixels from 1 to 8192, such "
          "as 'height=600'"}},
        {"lines_side_beyond_int.ini",
         "[window]\nwidth=99999999999\nheight=768px\n",
         {" line 2: 'width=99999999999' is ignored: beyond any window side; expected a whole number of pixels "
          "from 1 to 8192, such as 'width=800'",
          " line 3: 'height=768px' is not a whole number: read as 768; expected a whole number of pixels from 1 "
          "to 8192, such as 'height=600'"}},
        {"lines_side_not_whole.ini",
         "[window]\nwidth=1e3\nwidth=0x400\n",
         {" line 2: 'width=1e3' is not a whole number: read as 1; expected a whole number of pixels from 1 to "
          "8192, such as 'width=800'",
          " line 3: 'width=0x400' is not a whole number: read as 0, outside 1 to 8192, so 800 is used; expected a "
          "whole number of pixels from 1 to 8192, such as 'width=800'"}},
        {"lines_side_out_of_range.ini",
         "[window]\nwidth=-5\nheight=+720\n",
         {" line 2: 'width=-5' is outside 1 to 8192, so 800 is used; expected a whole number of pixels from 1 to "
          "8192, such as 'width=800'"}},
        // An invalid file is dropped whole, with one line saying why instead of a word per line.
        {"lines_invalid.ini",
         "[windows]\nwidth\n",
         {": not a valid INI file: line 2: neither [section], key=value nor #comment (no '='); "
          "using the default settings"}},
    };
    for (const auto& c : cases)
    {
        // File names of their own: the other tests of this file run beside this one.
        const std::string path = writeTemp(c.name, c.text);
        // Made after the file is written and anew for each row, so the lines compared below come
        // from this read alone.
        CLogCapture log;
        // The settings are dropped on purpose: this test is about what reading alone logs, without
        // checkStartupSettings. The values such lines give are compared in the other tests.
        readStartupSettings(path);
        std::vector<std::string> expected;
        for (const std::string& warning : c.warnings)
        {
            // The path depends on the temporary folder, so the fixed start of each message is put
            // together here and the table holds just what follows it.
            expected.push_back("[settings] " + path + warning);
        }
        // Comparing whole vectors fails on a missing, an additional or a reordered warning alike.
        EXPECT_EQ(log.m_lines, expected) << c.name;
    }
}

namespace
{
// Like Case, but the settings are those after both reading and checking, and at most one warning
// may be logged over the two calls together.
struct CheckCase
{
    const char* name;
    std::string text;
    Expected expected;
    std::string warning; // the one line logged, empty for none
};

std::string longTitle()
{
    // 300 bytes: "é" (two bytes) repeated, so byte 256 falls inside a character.
    std::string title = "x";
    // The size starts at 1 and grows by 2, so it stays odd and the loop ends at 301 bytes, the
    // number the expected warning names. The single leading "x" matters: characters then fill
    // bytes 2 and 3, 4 and 5, up to 254 and 255, and the next one covers 256 and 257. Without it a
    // cut after 256 bytes would fall between characters and the test would show nothing.
    while (title.size() < 300)
    {
        title += "\xC3\xA9";
    }
    return title;
}
} // namespace

TEST(StartupSettings, ValuesThatCannotBeUsedKeepTheDefaultWithOneWarning)
{
    // Needed twice, as the text of the file and, cut to 255 bytes, as the expected title: one "x"
    // and 127 whole characters.
    const std::string title = longTitle();
    // The rows sit on both sides of each limit. 8192 by 1 and 1000 frames per second are accepted
    // silently; 2147483647 fits an int but is still no window side. A bad side is replaced alone:
    // with width 17000 and height 100 the result is 800 by 100, not both defaults. Warnings for
    // INI values quote the line, while those for JSON values name just the setting, because there
    // is no line to point to.
    const CheckCase cases[] = {
        {"negative width.ini",
         "[window]\nwidth=-5\n",
         {"demo", DefaultScene, 800, 600, "Halvorn", "deferred", DefaultGame},
         "[settings] <path> line 2: 'width=-5' is outside 1 to 8192, so 800 is used; expected a whole number of "
         "pixels from 1 to 8192, such as 'width=800'"},
        {"zero height.ini",
         "[window]\nheight=0\n",
         {"demo", DefaultScene, 800, 600, "Halvorn", "deferred", DefaultGame},
         "[settings] <path> line 2: 'height=0' is outside 1 to 8192, so 600 is used; expected a whole number of "
         "pixels from 1 to 8192, such as 'height=600'"},
        {"largest int.ini",
         "[window]\nwidth=2147483647\n",
         {"demo", DefaultScene, 800, 600, "Halvorn", "deferred", DefaultGame},
         "[settings] <path> line 2: 'width=2147483647' is outside 1 to 8192, so 800 is used; expected a whole "
         "number of pixels from 1 to 8192, such as 'width=800'"},
        {"beyond driver.json",
         R"({"window": {"width": 17000, "height": 100}})",
         {"game", "", 800, 100, "Halvorn", "deferred", DefaultGame},
         "[settings] window width 17000 is outside 1 to 8192; using 800"},
        {"largest allowed.ini",
         "[window]\nwidth=8192\nheight=1\n",
         {"demo", DefaultScene, 8192, 1, "Halvorn", "deferred", DefaultGame},
         ""},
        {"unknown renderer.ini",
         "[renderer]\ntype=vulkan\n",
         {"demo", DefaultScene, 800, 600, "Halvorn", "deferred", DefaultGame},
         "[settings] <path> line 2: 'type=vulkan' is not deferred or forward: the deferred renderer is used; "
         "expected 'type=deferred' or 'type=forward'"},
        {"unknown renderer.json",
         R"({"renderer": {"type": "Forward"}})",
         {"game", "", 800, 600, "Halvorn", "deferred", DefaultGame},
         "[settings] renderer type \"Forward\" is unknown (deferred or forward); using deferred"},
        {"forward.ini",
         "[renderer]\ntype=forward\n",
         {"demo", DefaultScene, 800, 600, "Halvorn", "forward", DefaultGame},
         ""},
        {"unknown quality.json",
         R"({"quality": {"level": "ultra"}})",
         {"game", "", 800, 600, "Halvorn", "deferred", DefaultGame},
         "[settings] quality level \"ultra\" is unknown (auto, high, medium or low); using auto"},
        {"no frame rate.json",
         R"({"quality": {"target_fps": 0}})",
         {"game", "", 800, 600, "Halvorn", "deferred", DefaultGame},
         "[settings] target frame rate 0 is outside 1 to 1000 frames per second; using 30"},
        {"highest frame rate.ini",
         "[quality]\nlevel=medium\ntarget_fps=1000\n",
         {"demo", DefaultScene, 800, 600, "Halvorn", "deferred", DefaultGame, "medium", 1000},
         ""},
        {"long title.ini",
         "[window]\ntitle=" + title + "\n",
         {"demo", DefaultScene, 800, 600, title.substr(0, 255), "deferred", DefaultGame},
         "[settings] window title of 301 bytes cut to its first 255"},
    };
    for (const CheckCase& c : cases)
    {
        const std::string path = writeTemp(c.name, c.text);
        // The capture spans both calls below. If checking repeated what reading had already said
        // about a value, there would be two lines and the comparison would fail.
        CLogCapture log;
        StartupSettings settings = readStartupSettings(path);
        // Works on the same object that is compared next, so the expected values are the ones the
        // program would go on with.
        checkStartupSettings(settings);
        expectSettings(settings, c.expected, c.name);
        // Said once: at its line when the file has lines, else when checked.
        std::string warning = c.warning;
        // The table is written before the path is known, so INI rows carry a placeholder. Rows
        // without one, such as the JSON rows, skip the replacement; the 6 is the length of
        // "<path>".
        const std::size_t at = warning.find("<path>");
        if (at != std::string::npos)
        {
            warning.replace(at, 6, path);
        }
        // An empty warning has to become an empty list and not a list holding one empty string,
        // which would demand a logged line.
        EXPECT_EQ(log.m_lines, warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{warning})
            << c.name;
    }
}

TEST(StartupSettings, FileThatIsThereButCannotBeReadSaysWhy)
{
    const std::string fifo = testTempPath("startup_fifo.ini");
    // A FIFO left behind by an interrupted run would make mkfifo fail, since it does not replace
    // an existing name. When there is none, the failure of remove does not matter.
    std::remove(fifo.c_str());
    // Stops the test on failure, because without the FIFO the first row would merely test a
    // missing file.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The folder has a .json name so that its extension alone would pick a reader; it must be
    // refused for being a directory. One left from an earlier run is fine, as create_directories
    // accepts an existing folder.
    const std::string folder = testTempPath("startup_folder.json");
    std::filesystem::create_directories(folder);
    // The last row marks the difference: a file that is not there is normal and stays silent,
    // while one that is there but unusable is explained. All three end in the same defaults.
    const std::pair<std::string, std::string> cases[] = {
        // A FIFO would hang the program before its window opens.
        {fifo, fifo + ": is a FIFO, not a regular file; using the default settings"},
        {folder, folder + ": is a directory, not a regular file; using the default settings"},
        {"/nonexistent/startup.ini", ""},
    };
    for (const auto& [path, warning] : cases)
    {
        CLogCapture log;
        expectSettings(readStartupSettings(path),
                       {"demo", DefaultScene, 800, 600, "Halvorn", "deferred", DefaultGame}, path.c_str());
        EXPECT_EQ(log.m_lines, warning.empty() ? std::vector<std::string>{}
                                               : std::vector<std::string>{"[settings] " + warning});
    }
    // The checks in the loop do not end the test when they fail, so the FIFO is removed in that
    // case too and no later reader can block on it.
    std::remove(fifo.c_str());
}

} // namespace halvorn
