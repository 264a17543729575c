/*
 * Checks the text format of recorded runs by writing, damaging and parsing it. A sample run goes
 * through CRunFileWriter and back through parseRunFile(), which must return the same contents.
 * Damaged copies of that text test the check values, the hash that ends each line. Lines made by
 * hand get matching check values from withChecks(), so that the parser has to refuse them for what
 * they say.
 */
#include "halvorn/engine/RunFile.h"
#include "halvorn/window/Keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace halvorn
{

namespace
{
RunHeader sampleHeader()
{
    RunHeader header;
    header.engineVersion = "0.3.0";
    header.mode = "demo";
    header.world = "data/world/a world.json";
    header.renderer = "forward";
    header.width = 640;
    header.height = 360;
    header.stepRate = 120;
    // The first path holds a blank and the first digest starts with a zero digit, so both must
    // survive being written as text. The second digest is small, which tests the other end of the
    // range.
    header.data = {{"data/world/a world.json", 120, 0x0123456789abcdefull}, {"data/mesh/cube.obj", 9, 42}};
    header.looksDigest = 0xfeedull;
    header.looksFiles = 7;
    return header;
}

RunFile sampleRun()
{
    RunFile run;
    run.header = sampleHeader();
    RunStep first;
    first.index = 1;
    // The large negative movement checks that a value near the lower end of a 32-bit int keeps its
    // sign and all its digits.
    first.events = {{ERunEvent::KeyPressed, Key::W, 0}, {ERunEvent::MouseMoved, -2147483647, 12}};
    RunStep second;
    second.index = 240;
    second.hotKeys = {Key::F2, Key::Digit3};
    second.events = {{ERunEvent::KeyRepeated, Key::W, 0},
                     {ERunEvent::KeyReleased, Key::W, 0},
                     {ERunEvent::ButtonPressed, 0, 0},
                     {ERunEvent::ButtonReleased, 7, 0}};
    run.steps = {first, second};
    // The second text contains a "#", the character that also introduces a check value. The parser
    // must take the check from the end of the line and leave this one in the text.
    run.logLines = {{0, "game", "entered state load"}, {240, "demo", "fog: linear # not a check"}};
    run.finalState = "camera at 1 2 3 facing 0 0 1";
    // More steps than the last one with input, 240: steps in which nothing happened are not
    // written, so only the end line can tell how long the run was.
    run.stepCount = 300;
    return run;
}

// The file as the recorder writes it: the start-up's lines after the header, then each
// step's input before the lines logged in it.
std::string write(const RunFile& run)
{
    CRunFileWriter writer;
    writer.writeHeader(run.header);
    // One position moves through the log lines for the whole file, so they must be sorted by step.
    // Each needs step 0 or a RunStep with its index: a line of step 100 between steps 1 and 240
    // would match neither, and it and all lines after it would be left out.
    std::size_t line = 0;
    while (line < run.logLines.size() && run.logLines[line].step == 0)
    {
        writer.writeLogLine(run.logLines[line++]);
    }
    for (const RunStep& step : run.steps)
    {
        writer.writeStep(step);
        while (line < run.logLines.size() && run.logLines[line].step == step.index)
        {
            writer.writeLogLine(run.logLines[line++]);
        }
    }
    writer.writeEnd(run.finalState, run.stepCount);
    return writer.take();
}

// The check values as the format describes them, for texts the writer would never make:
// each line's is the 32-bit FNV-1a hash of every line so far, newlines included.
std::string withChecks(const std::vector<std::string>& lines)
{
    // The hash is carried from line to line and not restarted. A lost line therefore also spoils
    // the check of the line that follows it.
    std::uint32_t state = 2166136261u;
    std::string text;
    for (const std::string& line : lines)
    {
        for (const char c : line + "\n")
        {
            // Without the cast, a byte above 127 could be negative and would change the upper bits
            // of the hash as well.
            state = (state ^ static_cast<unsigned char>(c)) * 16777619u;
        }
        // Blank, "#", eight digits, newline and the closing null take 12 of the 16 bytes.
        char check[16];
        std::snprintf(check, sizeof(check), " #%08x\n", state);
        text += line + check;
    }
    return text;
}

std::vector<std::string> headerLines()
{
    return {"halvorn-run 1",           "engine 0.3.0",   "mode game",  "world data/world/game_1.json",
            "renderer deferred",       "window 800 600", "step 1/120", "seeds none",
            "looks 0000000000000001 3"};
}

std::vector<std::string> withBody(std::vector<std::string> body)
{
    std::vector<std::string> lines = headerLines();
    lines.insert(lines.end(), body.begin(), body.end());
    return lines;
}

// The text up to the end of the given line (1-based), and the offset of its start.
std::size_t lineStart(const std::string& text, int line)
{
    std::size_t at = 0;
    for (int i = 1; i < line; ++i)
    {
        at = text.find('\n', at) + 1;
    }
    return at;
}
} // namespace

TEST(RunFile, WhatIsWrittenIsReadBack)
{
    const RunFile written = sampleRun();
    // The text is printed if parsing fails, since the error names a line of it.
    const std::string text = write(written);
    RunFile read;
    std::string error;
    ASSERT_TRUE(parseRunFile(text, read, error)) << error << "\n" << text;
    EXPECT_EQ(read.header.engineVersion, "0.3.0");
    EXPECT_EQ(read.header.mode, "demo");
    EXPECT_EQ(read.header.world, "data/world/a world.json");
    EXPECT_EQ(read.header.renderer, "forward");
    EXPECT_EQ(read.header.width, 640);
    EXPECT_EQ(read.header.height, 360);
    EXPECT_EQ(read.header.stepRate, 120);
    ASSERT_EQ(read.header.data.size(), 2u);
    EXPECT_EQ(read.header.data[0].path, "data/world/a world.json");
    EXPECT_EQ(read.header.data[0].bytes, 120u);
    EXPECT_EQ(read.header.data[0].digest, 0x0123456789abcdefull);
    EXPECT_EQ(read.header.data[1].digest, 42u);
    EXPECT_EQ(read.header.looksDigest, 0xfeedull);
    EXPECT_EQ(read.header.looksFiles, 7);
    // The count is asserted first because the loop below indexes both steps.
    ASSERT_EQ(read.steps.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(read.steps[i].index, written.steps[i].index);
        EXPECT_EQ(read.steps[i].events, written.steps[i].events);
        EXPECT_EQ(read.steps[i].hotKeys, written.steps[i].hotKeys);
    }
    EXPECT_EQ(read.logLines, written.logLines);
    EXPECT_EQ(read.finalState, written.finalState);
    EXPECT_EQ(read.stepCount, 300);
}

// Nothing at all is written for it, not even its index, so gaps between step numbers are normal in
// a run file.
TEST(RunFile, AnEmptyStepIsNotWritten)
{
    CRunFileWriter writer;
    RunStep step;
    step.index = 5;
    writer.writeStep(step);
    EXPECT_EQ(writer.take(), "");
}

// A damaged file is refused at the line where it stops being the file that was written,
// naming the step it got to; nothing of it is played.
TEST(RunFile, DamageIsFoundAtItsLineAndStep)
{
    const std::string text = write(sampleRun());
    // Lines: 1-8 fixed header, 9-10 data, 11 looks, 12 step-0 log, 13 step 1, 14 step 240,
    // 15 its log line, 16 final, 17 end.
    const struct
    {
        const char* name;
        std::string damaged;
        const char* error;
    } cases[] = {
        {"empty", "", "is empty: not a recorded run"},
        {"some other file", "[mode]\ntype=game\n",
         "is not a recorded run (its first line is not \"halvorn-run 1\")"},
        {"cut in the first line", text.substr(0, 5),
         "is truncated in its header (line 1): its last line is cut short"},
        {"cut after the mode", text.substr(0, lineStart(text, 4)),
         "is truncated in its header (line 3): it ends before the header's \"world\" line"},
        {"cut in the data lines", text.substr(0, lineStart(text, 10)),
         "is truncated in its header (line 9): it ends in its header"},
        {"cut inside a step's line", text.substr(0, lineStart(text, 14) + 6),
         "is truncated after step 1 (line 14): its last line is cut short"},
        {"cut before the end line", text.substr(0, lineStart(text, 17)),
         "is truncated after step 240 (line 16): its end line is missing"},
        {"cut after a step", text.substr(0, lineStart(text, 14)),
         "is truncated after step 1 (line 13): its end line is missing"},
        {"cut in the check value", text.substr(0, text.size() - 3),
         "is truncated after step 240 (line 17): its last line is cut short"},
        {"a key flipped in a step",
         [&]
         {
             std::string t = text;
             // Flips the lowest bit of the line's fourth character. In "1 +87" that makes the 8 a
             // 9, which still reads as a key code, so only the check value can reveal it.
             t[lineStart(t, 13) + 3] ^= 0x01;
             return t;
         }(),
         "is damaged at line 13, after step 0: the line does not match its check value (a byte was changed, "
         "or a line lost)"},
        {"the world changed",
         [&]
         {
             std::string t = text;
             // Offset 11 is the first letter after "world data/", so the line remains a
             // well-formed world line with another path.
             t[lineStart(t, 4) + 11] = 'X';
             return t;
         }(),
         "is damaged at line 4, in its header: the line does not match its check value (a byte was changed, "
         "or "
         "a line lost)"},
        {"a digit of a check value",
         [&]
         {
             std::string t = text;
             char& digit = t[lineStart(t, 15) - 2];
             digit = digit == '0' ? '1' : '0';
             return t;
         }(),
         "is damaged at line 14, after step 1: the line does not match its check value (a byte was changed, "
         "or "
         "a line lost)"},
        {"a newline lost",
         [&]
         {
             std::string t = text;
             t[lineStart(t, 14) - 1] = ' ';
             return t;
         }(),
         "is damaged at line 13, after step 0: the line does not match its check value (a byte was changed, "
         "or "
         "a line lost)"},
        {"a line lost", text.substr(0, lineStart(text, 13)) + text.substr(lineStart(text, 14)),
         "is damaged at line 13, after step 0: the line does not match its check value (a byte was changed, "
         "or "
         "a line lost)"},
        {"a line without its check", text.substr(0, lineStart(text, 13)) + "1 +87\n",
         "is damaged at line 13, after step 0: the line has no check value"},
        {"text after the end", text + "1 +87 #00000000\n",
         "is damaged at line 18, after step 240: text follows the end line"},
    };
    for (const auto& c : cases)
    {
        RunFile run;
        std::string error;
        EXPECT_FALSE(parseRunFile(c.damaged, run, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

// Texts whose check values match but which no recorder writes.
TEST(RunFile, RecordsThatAreNoneAreRefused)
{
    const struct
    {
        const char* name;
        std::vector<std::string> lines;
        const char* error;
    } cases[] = {
        {"a later format", {"halvorn-run 2"}, "is a run of format 2; this program reads format 1"},
        {"another mode",
         {"halvorn-run 1", "engine 0.3.0", "mode tour"},
         "is damaged at line 3, in its header: the mode is neither demo nor game"},
        {"a window side of 0",
         {"halvorn-run 1", "engine 0.3.0", "mode game", "world w.json", "renderer forward", "window 0 600"},
         "is damaged at line 6, in its header: the window is not two sides from 1 to 8192"},
        {"seeds",
         {"halvorn-run 1", "engine 0.3.0", "mode game", "world w.json", "renderer forward", "window 8 6",
          "step 1/120", "seeds 12345"},
         "is damaged at line 8, in its header: the seeds are not \"none\" (this version draws no random "
         "numbers)"},
        {"an unknown event", withBody({"3 +87 x12", "final f", "end 3"}),
         "is damaged at line 10, after step 0: \"x12\" is no input event"},
        {"a key code beyond GLFW's", withBody({"3 +349", "final f", "end 3"}),
         "is damaged at line 10, after step 0: \"+349\" is no input event"},
        {"an unknown hot key", withBody({"3 h:F5", "final f", "end 3"}),
         "is damaged at line 10, after step 0: \"h:F5\" is no input event"},
        {"a step going back", withBody({"30 +87", "20 -87", "final f", "end 30"}),
         "is damaged at line 11, after step 30: its step 20 comes after step 30"},
        {"input after its step's log", withBody({"30 log game x", "30 +87", "final f", "end 30"}),
         "is damaged at line 11, after step 30: the input of step 30 is out of order"},
        {"input at step 0", withBody({"0 +87", "final f", "end 3"}),
         "is damaged at line 10, after step 0: the input of step 0 is out of order"},
        {"fewer steps than it has", withBody({"30 +87", "final f", "end 29"}),
         "is damaged at line 12, after step 30: the end line does not give the run's steps (at least 30)"},
        {"more steps than a day", withBody({"final f", "end 999999999999"}),
         "is damaged at line 11, after step 0: the end line does not give the run's steps (at least 0)"},
        {"no final line", withBody({"3 +87", "end 3"}),
         "is damaged at line 11, after step 3: a step line (\"<step> ...\") or the final line was expected"},
        {"a data line without its path",
         {"halvorn-run 1", "engine 0.3.0", "mode game", "world w.json", "renderer forward", "window 8 6",
          "step 1/120", "seeds none", "data 00ff 12"},
         "is damaged at line 9, in its header: a \"data <digest> <bytes> <path>\" or the \"looks\" line was "
         "expected"},
    };
    for (const auto& c : cases)
    {
        RunFile run;
        std::string error;
        // Valid checks matter here: without them each text would be refused for a missing check
        // value before its own fault was reached.
        EXPECT_FALSE(parseRunFile(withChecks(c.lines), run, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

TEST(RunFile, AFileIsNamedInItsRefusal)
{
    RunFile run;
    std::string error;
    EXPECT_FALSE(loadRunFile("/nonexistent/x.run", run, error));
    // Messages of parseRunFile() begin with their verb and have no subject; here the path stands
    // in front. The words in brackets are the system's own for a file that does not exist.
    EXPECT_EQ(error, "/nonexistent/x.run cannot be opened (No such file or directory)");
}

TEST(RunFile, DataDigestIsFnv1a64)
{
    EXPECT_EQ(dataDigest(""), 0xcbf29ce484222325ull);
    // Run files store these digests as numbers. Another hash function would give an unchanged file
    // a different value from the recorded one, so this known result pins the function.
    EXPECT_EQ(dataDigest("a"), 0xaf63dc4c8601ec8cull);
}

} // namespace halvorn
