/*
 * Checks how shader stage texts are put together, first through the plain string functions and
 * then through CResourceManager. expandIncludes and insertDefines get literal sources and must
 * return exact text, since a shifted line would make compiler messages point to the wrong place.
 * The fixture's tests write a program file, load it, ask the manager for the stage ids and read
 * the texts back by id. Program, stage and include files are reached by relative paths, so a
 * temporary working directory must be in place before anything is written. Some tests compare ids
 * with fixed numbers and so depend on a fresh manager and on load order.
 */
#include "ResourceTestSupport.h"

#include "halvorn/resource/CResourceManager.h"
#include "halvorn/resource/IncludeExpansion.h"
#include "halvorn/resource/ShaderDefines.h"

#include <gtest/gtest.h>

namespace halvorn
{

namespace
{
// GoogleTest builds a new fixture for each test, so no cached text or id carries over from one
// test to the next.
class ShaderProgramFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeFile("s/a.vert", "#version 430 core\nvoid main() {}\n");
        writeFile("s/a.frag", "#version 430 core\n#include \"common.glsl\"\nvoid main() {}\n");
        writeFile("data/shader/include/common.glsl", "float common() { return 1.0; }\n");
    }

    std::string textOf(ResourceId id)
    {
        // A failed lookup is recorded with EXPECT, because ASSERT cannot be used in a function
        // that returns a value; the caller then compares whatever text holds.
        std::string text;
        EXPECT_TRUE(m_manager.getText(id, text)) << id;
        return text;
    }

    // Declared before the manager, so the directory is entered before the manager exists and left
    // only after it is destroyed.
    CTempWorkingDirectory m_dir;
    CResourceManager m_manager;
};

// Holds the ids in the order getShaderProgram hands them out: vertex, tess control, tess
// evaluation, geometry, fragment. All are of one type, so swapped arguments would still compile.
struct Stages
{
    ResourceId vertex = InvalidResourceId, tessControl = InvalidResourceId,
               tessEvaluation = InvalidResourceId, geometry = InvalidResourceId, fragment = InvalidResourceId;
};
} // namespace

// The directive is the characters #include, one space and a quoted name, found anywhere in a line
// and not just at its start. Two spaces, angle brackets, another letter case or an unfinished name
// leave the text as it was, and the call still succeeds.
TEST(IncludeExpansion, MatchesOnlyTheExactDirective)
{
    CTempWorkingDirectory dir;
    writeFile("data/shader/include/a.glsl", "A");
    // The mention sits in a comment, so it is neither expanded nor refused as a nested include.
    writeFile("data/shader/include/sub/b.glsl", "B // mentions #include \"a.glsl\" in a comment");
    struct Case
    {
        const char* source;
        const char* expanded;
    };
    // No include that expands here is followed by a line break, so the expected texts need no
    // #line to resume the count.
    const Case cases[] = {
        {"x #include \"a.glsl\" y", "x A y"},
        {"#include \"a.glsl\"#include \"a.glsl\"", "AA"},
        {"#include \"sub/b.glsl\"", "B // mentions #include \"a.glsl\" in a comment"},
        {"#include  \"a.glsl\"", "#include  \"a.glsl\""},
        {"#include <a.glsl>", "#include <a.glsl>"},
        {"#Include \"a.glsl\"", "#Include \"a.glsl\""},
        {"#version 430 core\n#ifdef X\n#endif", "#version 430 core\n#ifdef X\n#endif"},
        // The '#' that breaks an attempt is copied, not taken as the start of another.
        {"#inc#include \"a.glsl\"", "#inc#include \"a.glsl\""},
        {"##include \"a.glsl\"", "##include \"a.glsl\""},
        {"end #includ", "end #includ"},
        {"end #include \"a.gl", "end #include \"a.gl"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        // Starts non-empty to show that the result replaces the old content instead of being
        // appended; the empty source must give an empty string.
        std::string output = "stale";
        ASSERT_TRUE(expandIncludes(c.source, output)) << c.source;
        EXPECT_EQ(output, c.expanded) << c.source;
    }
    std::string output, failed, reason;
    // A file that cannot be opened fails the whole expansion. The name comes back as written in
    // the directive, while the reason gives the path with the include folder in front.
    EXPECT_FALSE(expandIncludes("#include \"none.glsl\"", output, failed, reason));
    EXPECT_EQ(failed, "none.glsl");
    EXPECT_EQ(reason,
              "included file \"data/shader/include/none.glsl\" cannot be opened (No such file or directory)");
    // A name spanning lines is still one name, and here names no file.
    EXPECT_FALSE(expandIncludes("#include \"a.glsl\n\"", output));
}

// What the driver would misreport is refused in our words: a NUL, where it stops reading
// ("lacks 'main'"), and an include inside an included file, which it would get unexpanded
// ("include not found" for a file that is there).
TEST(IncludeExpansion, NulBytesAndNestedIncludesAreRefusedWithTheirLine)
{
    CTempWorkingDirectory dir;
    writeFile("data/shader/include/a.glsl", "A");
    writeFile("data/shader/include/nested.glsl",
              "// uses #include \"a.glsl\" /* and #include \"a.glsl\" */\nfloat f();\n#include \"a.glsl\"\n");
    writeFile("data/shader/include/nul.glsl", std::string("one\ntwo\0three\n", 14));
    // The failed name tells where the fault lies: empty for the text itself, otherwise the file
    // the text included. In the first case the 35 bytes are 18 for the version line, 1 for the
    // blank line, 14 for main, the NUL and the last break.
    const struct
    {
        const char* name;
        std::string source;
        const char* failedName;
        const char* reason;
    } cases[] = {
        {"NUL in the text", std::string("#version 430 core\n\nvoid main() {}\0\n", 35), "",
         "has a NUL byte at line 3"},
        {"NUL in an included file", "#version 430 core\n#include \"nul.glsl\"\n", "nul.glsl",
         "included file \"data/shader/include/nul.glsl\" has a NUL byte at line 2"},
        {"include in an included file", "#version 430 core\n#include \"nested.glsl\"\n", "nested.glsl",
         "included file \"data/shader/include/nested.glsl\" line 3 includes \"a.glsl\": includes are not "
         "nested; include \"a.glsl\" from the stage source"},
    };
    for (const auto& c : cases)
    {
        // Preset so that the first case, which expects an empty name, shows that failed is cleared
        // and not just left alone.
        std::string output, failed = "stale", reason;
        EXPECT_FALSE(expandIncludes(c.source, output, failed, reason)) << c.name;
        EXPECT_EQ(failed, c.failedName) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
    }
}

// The compiler counts an included file's lines as its own (from n * IncludeLineSpan + 1
// for the n-th file, which is also source string n) and the text's lines as the text's.
TEST(IncludeExpansion, LineDirectivesKeepEveryLineCountedInItsOwnFile)
{
    CTempWorkingDirectory dir;
    writeFile("data/shader/include/a.glsl", "A1\nA2\n");
    writeFile("data/shader/include/b.glsl", "B1");
    // Holds a line break but none at its end, so an include in mid-expression splits the text's
    // line in two and shifts the count after it.
    writeFile("data/shader/include/ab.glsl", "1\n+2");
    writeFile("data/shader/include/v.glsl", "#version 430\nV\n");
    struct Case
    {
        const char* name;
        const char* source;
        const char* expanded;
        std::vector<std::string> includes;
    };
    const Case cases[] = {
        {"one include",
         "#version 430\n#include \"a.glsl\"\nrest\n",
         "#version 430\n#line 100001 1\nA1\nA2\n#line 2 0\n\nrest\n",
         {"data/shader/include/a.glsl"}},
        {"indented, without a final line break, then a second file and the first again",
         "#version 430\n  #include \"b.glsl\" // b\n#include \"a.glsl\"\n#include \"b.glsl\"\nend",
         "#version 430\n  #line 100001 1\nB1\n#line 2 0\n // b\n#line 200001 2\nA1\nA2\n#line 3 0\n\n"
         "#line 100001 1\nB1\n#line 4 0\n\nend",
         {"data/shader/include/b.glsl", "data/shader/include/a.glsl"}},
        // Only blanks and comments before it: the file may hold the #version line, which
        // no #line may precede; the text's count resumes after it.
        {"after a comment, an include holding the version",
         "// The pass\n#include \"v.glsl\"\nrest\n",
         "// The pass\n#version 430\nV\n\n#line 3 0\nrest\n",
         {"data/shader/include/v.glsl"}},
        {"in the middle of a line: the count resumes on the next",
         "#version 430\nx = #include \"ab.glsl\";\nnext\n",
         "#version 430\nx = 1\n+2;\n#line 3 0\nnext\n",
         {"data/shader/include/ab.glsl"}},
    };
    for (const Case& c : cases)
    {
        std::string output, failed, reason;
        // Preset to show that the list is replaced, not added to.
        std::vector<std::string> includes{"stale"};
        ASSERT_TRUE(expandIncludes(c.source, output, failed, reason, includes)) << c.name << ": " << reason;
        EXPECT_EQ(output, c.expanded) << c.name;
        EXPECT_EQ(includes, c.includes) << c.name;
    }
}

TEST_F(ShaderProgramFileTest, TwoStagesOnlyLeaveTheMiddleEmpty)
{
    // The [other] section is no stage and must not make the load fail.
    writeFile("p.ini", "[vertex]\nfile=s/a.vert\n[fragment]\nfile=s/a.frag\n[other]\nkey=1\n");
    const ResourceId id = m_manager.loadShaderProgram("p.ini");
    Stages s;
    // ASSERT stops the test here on failure, since the checks below mean nothing without the ids.
    ASSERT_TRUE(
        m_manager.getShaderProgram(id, s.vertex, s.tessControl, s.tessEvaluation, s.geometry, s.fragment));
    EXPECT_EQ(s.tessControl, InvalidResourceId);
    EXPECT_EQ(s.tessEvaluation, InvalidResourceId);
    EXPECT_EQ(s.geometry, InvalidResourceId);
    // Vertex is read first, fragment second.
    EXPECT_EQ(s.vertex, 0u);
    EXPECT_EQ(s.fragment, 1u);
    EXPECT_EQ(textOf(s.fragment),
              "#version 430 core\n#line 100001 1\nfloat common() { return 1.0; }\n#line 2 0\n"
              "\nvoid main() {}\n");
}

// The sections are shuffled in p.ini, yet the ids follow a fixed reading order: vertex and
// fragment first, then tess control as 2, tess evaluation, and geometry as 4.
TEST_F(ShaderProgramFileTest, AllFiveStagesInRecordOrder)
{
    for (const char* stage : {"s/tc", "s/te", "s/g"})
    {
        // Each file holds its own path as content, so the text read back proves which file reached
        // which stage.
        writeFile(stage, stage);
    }
    writeFile("p.ini", "[geometry]\nfile=s/g\n[tess_evaluation]\nfile=s/te\n[fragment]\nfile=s/a.frag\n"
                       "[tess_control]\nfile=s/tc\n[vertex]\nfile=s/a.vert\n");
    Stages s;
    ASSERT_TRUE(m_manager.getShaderProgram(m_manager.loadShaderProgram("p.ini"), s.vertex, s.tessControl,
                                           s.tessEvaluation, s.geometry, s.fragment));
    EXPECT_EQ(textOf(s.tessControl), "s/tc");
    EXPECT_EQ(textOf(s.tessEvaluation), "s/te");
    EXPECT_EQ(textOf(s.geometry), "s/g");
    EXPECT_EQ(s.tessControl, 2u);
    EXPECT_EQ(s.geometry, 4u);
}

// Each file breaks one rule: no blanks around '=', a fragment stage present, a non-empty vertex
// file, well-formed section headers, stage files that exist, and the INI form instead of JSON.
TEST_F(ShaderProgramFileTest, RefusedProgramFiles)
{
    struct Case
    {
        const char* path;
        const char* content;
    };
    const Case cases[] = {
        {"blanks.ini", "[vertex]\nfile = s/a.vert\n[fragment]\nfile=s/a.frag\n"},
        {"no_fragment.ini", "[vertex]\nfile=s/a.vert\n"},
        {"empty_vertex.ini", "[vertex]\nfile=\n[fragment]\nfile=s/a.frag\n"},
        {"invalid.ini", "[vertex]\nfile=s/a.vert\n[fragment\nfile=s/a.frag\n"},
        {"missing_stage.ini", "[vertex]\nfile=s/none.vert\n[fragment]\nfile=s/a.frag\n"},
        {"program.json", "{\"vertex\": \"s/a.vert\", \"fragment\": \"s/a.frag\"}"},
    };
    for (const Case& c : cases)
    {
        writeFile(c.path, c.content);
        // A new capture for each case, so the lines checked belong to this load.
        CLogCapture log;
        EXPECT_EQ(m_manager.loadShaderProgram(c.path), InvalidResourceId) << c.path;
        // Must be an ASSERT: back() on an empty vector is undefined.
        ASSERT_FALSE(log.m_lines.empty()) << c.path;
        // Only the last line has to name the program file; lines before it may tell the cause,
        // such as a stage file that cannot be opened.
        EXPECT_NE(log.m_lines.back().find(c.path), std::string::npos) << log.m_lines.back();
    }
    EXPECT_EQ(m_manager.loadShaderProgram("none.ini"), InvalidResourceId);
}

// Two programs share s/a.frag but differ in the vertex file. They must get the same fragment id,
// and the listener must hear of that text once.
TEST_F(ShaderProgramFileTest, SharedSourceIsReadOnce)
{
    writeFile("b.vert", "other");
    writeFile("p1.ini", "[vertex]\nfile=s/a.vert\n[fragment]\nfile=s/a.frag\n");
    writeFile("p2.ini", "[vertex]\nfile=b.vert\n[fragment]\nfile=s/a.frag\n");
    CRecordingListener listener;
    // Registered before the first load, so the count below covers each record made in this test.
    m_manager.addResourceListener(&listener);
    Stages one, two;
    ASSERT_TRUE(m_manager.getShaderProgram(m_manager.loadShaderProgram("p1.ini"), one.vertex, one.tessControl,
                                           one.tessEvaluation, one.geometry, one.fragment));
    ASSERT_TRUE(m_manager.getShaderProgram(m_manager.loadShaderProgram("p2.ini"), two.vertex, two.tessControl,
                                           two.tessEvaluation, two.geometry, two.fragment));
    EXPECT_EQ(one.fragment, two.fragment);
    EXPECT_NE(one.vertex, two.vertex);
    // Reading s/a.frag again for the second program would make this 6.
    EXPECT_EQ(listener.m_events.size(), 5u); // three texts, two programs
    // The listener is a local and the manager outlives it, so it has to be taken out before it
    // goes out of scope.
    m_manager.removeResourceListener(&listener);
}

TEST_F(ShaderProgramFileTest, MissingIncludeFailsUntilItExists)
{
    writeFile("s/b.frag", "#include \"later.glsl\"\n");
    writeFile("p.ini", "[vertex]\nfile=s/a.vert\n[fragment]\nfile=s/b.frag\n");
    {
        CLogCapture log;
        EXPECT_EQ(m_manager.loadShaderProgram("p.ini"), InvalidResourceId);
        // One line comes from the failed include and names its full path; the next comes from the
        // program and names p.ini. Both are needed to find the cause from the log.
        ASSERT_EQ(log.m_lines.size(), 2u);
        EXPECT_NE(log.m_lines[0].find("data/shader/include/later.glsl"), std::string::npos) << log.m_lines[0];
        EXPECT_NE(log.m_lines[1].find("p.ini"), std::string::npos) << log.m_lines[1];
    }
    // The vertex text loaded before the failure stays cached.
    EXPECT_EQ(m_manager.loadText("s/a.vert", true), 0u);
    writeFile("data/shader/include/later.glsl", "// later\n");
    // The same manager loads the same path again, so success here shows that the earlier failure
    // was not remembered.
    const ResourceId id = m_manager.loadShaderProgram("p.ini");
    Stages s;
    ASSERT_TRUE(
        m_manager.getShaderProgram(id, s.vertex, s.tessControl, s.tessEvaluation, s.geometry, s.fragment));
    // Still 0: the second attempt reuses the vertex text kept from the first.
    EXPECT_EQ(s.vertex, 0u);
    // Nothing before the include may take a #line: the count resumes on the next line.
    EXPECT_EQ(textOf(s.fragment), "// later\n\n#line 2 0\n");
}

// What a message about a program names: the files of its records and of its stages'
// source strings, known while the listeners are told of the record.
TEST_F(ShaderProgramFileTest, RecordsKnowTheFilesTheyCameFrom)
{
    writeFile("p.ini", "[vertex]\nfile=s/a.vert\n[fragment]\nfile=s/a.frag\n");
    const ResourceId id = m_manager.loadShaderProgram("p.ini");
    Stages s;
    ASSERT_TRUE(
        m_manager.getShaderProgram(id, s.vertex, s.tessControl, s.tessEvaluation, s.geometry, s.fragment));
    EXPECT_EQ(m_manager.getPath(EResourceType::ShaderProgram, id), "p.ini");
    EXPECT_EQ(m_manager.getPath(EResourceType::Text, s.fragment), "s/a.frag");
    std::vector<std::string> sources;
    ASSERT_TRUE(m_manager.getTextSources(s.fragment, sources));
    // The position in this list is the source string number used in #line: 0 is the stage file
    // itself, 1 the first included file. A compiler message that names string 1 can so be traced
    // to common.glsl.
    EXPECT_EQ(sources, (std::vector<std::string>{"s/a.frag", "data/shader/include/common.glsl"}));
    ASSERT_TRUE(m_manager.getTextSources(s.vertex, sources));
    EXPECT_EQ(sources, std::vector<std::string>{"s/a.vert"});

    // Text added from memory has no file. It still gets one source, with an empty name, so string
    // number 0 keeps an entry.
    const ResourceId added = m_manager.addText("text");
    EXPECT_EQ(m_manager.getPath(EResourceType::Text, added), "");
    ASSERT_TRUE(m_manager.getTextSources(added, sources));
    EXPECT_EQ(sources, std::vector<std::string>{""});
    // An id that was not given out makes getTextSources return false, while getPath answers with
    // an empty string.
    EXPECT_FALSE(m_manager.getTextSources(added + 1, sources));
    EXPECT_EQ(m_manager.getPath(EResourceType::ShaderProgram, id + 1), "");
    EXPECT_EQ(m_manager.getPath(EResourceType::Mesh, id), "") << "ids are per kind";
}

// A text is cached by its path whichever form was asked for, so the first load decides what is
// kept. After a raw load, the program's fragment stage gets that same id and its text still holds
// the #include line.
TEST_F(ShaderProgramFileTest, BothTextFormsShareOneCache)
{
    const ResourceId raw = m_manager.loadText("s/a.frag");
    EXPECT_EQ(m_manager.loadText("s/a.frag", true), raw);
    writeFile("p.ini", "[vertex]\nfile=s/a.vert\n[fragment]\nfile=s/a.frag\n");
    Stages s;
    ASSERT_TRUE(m_manager.getShaderProgram(m_manager.loadShaderProgram("p.ini"), s.vertex, s.tessControl,
                                           s.tessEvaluation, s.geometry, s.fragment));
    EXPECT_EQ(s.fragment, raw);
    EXPECT_NE(textOf(raw).find("#include \"common.glsl\""), std::string::npos);
}

TEST(ShaderDefines, GoAfterTheVersionLineAndKeepTheLineNumbers)
{
    struct Case
    {
        const char* name;
        const char* source;
        const char* expected;
    };
    const Case cases[] = {
        {"version first", "#version 430 core\nvoid main() {}\n",
         "#version 430 core\n#define A\n#define B\n#line 2\nvoid main() {}\n"},
        {"comments and blanks before the version", "// intro\n/* a\nblock */\n\n#  version 430\nx\n",
         "// intro\n/* a\nblock */\n\n#  version 430\n#define A\n#define B\n#line 6\nx\n"},
        {"version without a line end", "#version 430", "#version 430\n#define A\n#define B\n#line 2\n"},
        {"no version", "// only\nvoid main() {}\n",
         "#define A\n#define B\n#line 1\n// only\nvoid main() {}\n"},
        {"another directive first", "#extension X : enable\n#version 430\n",
         "#define A\n#define B\n#line 1\n#extension X : enable\n#version 430\n"},
        {"empty", "", "#define A\n#define B\n#line 1\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(insertDefines(c.source, {"A", "B"}), c.expected) << c.name;
    // Without names not even a #line is added, so the source comes back unchanged.
    EXPECT_EQ(insertDefines("#version 430\nx\n", {}), "#version 430\nx\n");
}

TEST(ShaderDefines, NamesAreIdentifiers)
{
    EXPECT_TRUE(areDefineNames({}));
    EXPECT_TRUE(areDefineNames({"NO_GLOW", "_x1"}));
    // Names are pasted into the source behind #define, so a line break in one would start a new
    // directive. Values as in A=1 are not accepted either. The valid name in front shows that the
    // check goes past the first one.
    for (const char* bad : {"", "1A", "A B", "A\n#version", "A-B", "A=1"})
        EXPECT_FALSE(areDefineNames({"OK", bad})) << bad;
    // Sorting and dropping repeats gives one form for a set of names, whatever order the caller
    // used.
    EXPECT_EQ(sortedDefineNames({"B", "A", "B"}), (std::vector<std::string>{"A", "B"}));
}

TEST_F(ShaderProgramFileTest, VariantsDefineNamesInEveryStageAndShareThePlainTexts)
{
    writeFile("p.ini", "[vertex]\nfile=s/a.vert\n[fragment]\nfile=s/a.frag\n");
    const ResourceId plain = m_manager.loadShaderProgram("p.ini");
    // Passed out of alphabetical order on purpose; the texts and paths below must show FLAT first.
    const ResourceId variant = m_manager.loadShaderProgram("p.ini", {"NO_GLOW", "FLAT"});
    ASSERT_NE(variant, InvalidResourceId);
    EXPECT_NE(variant, plain);
    // The set decides, not the order or repeats; no names is the plain program.
    EXPECT_EQ(m_manager.loadShaderProgram("p.ini", {"FLAT", "NO_GLOW", "FLAT"}), variant);
    EXPECT_EQ(m_manager.loadShaderProgram("p.ini", {}), plain);
    // A subset of the names is a program of its own, not a match for the larger set.
    const ResourceId other = m_manager.loadShaderProgram("p.ini", {"FLAT"});
    EXPECT_NE(other, variant);
    EXPECT_NE(other, plain);

    Stages p, v;
    ASSERT_TRUE(
        m_manager.getShaderProgram(plain, p.vertex, p.tessControl, p.tessEvaluation, p.geometry, p.fragment));
    ASSERT_TRUE(m_manager.getShaderProgram(variant, v.vertex, v.tessControl, v.tessEvaluation, v.geometry,
                                           v.fragment));
    EXPECT_EQ(textOf(v.vertex),
              "#version 430 core\n#define FLAT\n#define NO_GLOW\n#line 2\nvoid main() {}\n");
    // Includes are expanded before the names go in; the plain text is untouched.
    EXPECT_EQ(textOf(v.fragment),
              "#version 430 core\n#define FLAT\n#define NO_GLOW\n#line 2\n"
              "#line 100001 1\nfloat common() { return 1.0; }\n#line 2 0\n\nvoid main() {}\n");
    // Read after the variant was made, to show that the names went into a separate text.
    EXPECT_EQ(
        textOf(p.fragment),
        "#version 430 core\n#line 100001 1\nfloat common() { return 1.0; }\n#line 2 0\n\nvoid main() {}\n");
    // The variant's text comes from the same files as the plain one.
    std::vector<std::string> variantSources, plainSources;
    ASSERT_TRUE(m_manager.getTextSources(v.fragment, variantSources));
    ASSERT_TRUE(m_manager.getTextSources(p.fragment, plainSources));
    EXPECT_EQ(variantSources, plainSources);
    // A stage missing from the program file stays missing in its variants.
    EXPECT_EQ(v.geometry, InvalidResourceId);
    // Messages name a variant by its file and names.
    EXPECT_EQ(m_manager.getPath(EResourceType::ShaderProgram, variant), "p.ini with FLAT NO_GLOW");
    EXPECT_EQ(m_manager.getPath(EResourceType::Text, v.fragment), "s/a.frag with FLAT NO_GLOW");
    EXPECT_EQ(m_manager.getPath(EResourceType::ShaderProgram, plain), "p.ini");
}

TEST_F(ShaderProgramFileTest, RefusedVariants)
{
    writeFile("p.ini", "[vertex]\nfile=s/a.vert\n[fragment]\nfile=s/a.frag\n");
    {
        CLogCapture log;
        // One bad name refuses the whole set, even beside a valid one.
        EXPECT_EQ(m_manager.loadShaderProgram("p.ini", {"OK", "NOT OK"}), InvalidResourceId);
        // One line has to carry both the file and the bad name.
        ASSERT_EQ(log.m_lines.size(), 1u);
        EXPECT_NE(log.m_lines[0].find("p.ini"), std::string::npos) << log.m_lines[0];
        EXPECT_NE(log.m_lines[0].find("NOT OK"), std::string::npos) << log.m_lines[0];
    }
    // A variant of a program that cannot load fails as the program does, and is not cached.
    writeFile("q.ini", "[vertex]\nfile=s/a.vert\n[fragment]\nfile=s/later.frag\n");
    EXPECT_EQ(m_manager.loadShaderProgram("q.ini", {"A"}), InvalidResourceId);
    // Written after the first attempt, so the same call with the same names can now succeed.
    writeFile("s/later.frag", "#version 430 core\n");
    EXPECT_NE(m_manager.loadShaderProgram("q.ini", {"A"}), InvalidResourceId);
}

} // namespace halvorn
