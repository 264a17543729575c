/*
 * Writes small material, model and shader program files, loads them through one CResourceManager
 * and compares the captured log with the exact lines expected. The tests cover the warnings for
 * members that have no effect, the failures for misspelt required members, and the silence of
 * files built from the member tables themselves. A loader is picked by EKind, and the log is
 * cleared before a case is loaded, so a comparison sees that case's lines alone. Expected texts
 * are whole lines, so a change to a message's wording or to a list of known names has to be made
 * here too.
 */
#include "ResourceTestSupport.h"

#include "halvorn/resource/CResourceManager.h"
#include "halvorn/resource/ResourceFileMembers.h"
#include "support/MemberExamples.h"

#include <gtest/gtest.h>

namespace halvorn
{

namespace
{
enum class EKind
{
    Material,
    Model,
    Program
};

// GoogleTest builds a new fixture for each test, so no cached resource or log line passes from one
// test to the next. Within a test the cases share one manager, which is why a later case can meet
// a resource that an earlier one loaded.
class FileMembersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One pixel with three channels is enough, since these tests look at ids and log lines and
        // not at pixels. The files must exist, because a missing image would add log lines of its
        // own to the ones compared.
        for (const char* image : {"img/c.png", "data/image/demo_crate_base.png",
                                  "data/image/demo_crate_normal.png", "data/image/demo_crate_specular.png",
                                  "data/image/demo_lava_glow.png", "data/image/demo_grate_alpha.png"})
        {
            writePng(image, 1, 1, 3);
        }
        writeFile("data/mesh/demo_cube.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        writeFile("data/shader/forward/forward.vert", "#version 430 core\nvoid main() {}\n");
        writeFile("s.vert", "#version 430 core\nvoid main() {}\n");
        writeFile("s.frag", "#version 430 core\nvoid main() {}\n");
    }

    ResourceId load(EKind kind, const std::string& path)
    {
        // There is no default label, so a compiler that checks enum switches can point out a new
        // kind left unhandled. Program leaves the switch for the return below it, which gives
        // every path through the function a result.
        switch (kind)
        {
        case EKind::Material:
            return m_manager.loadMaterial(path);
        case EKind::Model:
            return m_manager.loadModel(path);
        case EKind::Program:
            break;
        }
        return m_manager.loadShaderProgram(path);
    }

    // Members are built in this order and destroyed in reverse: the temporary directory is in
    // place before SetUp writes its relative paths, and it goes away last, after the manager.
    CTempWorkingDirectory m_dir;
    CResourceManager m_manager;
    CLogCapture m_log;
};
} // namespace

// Every member that does nothing, in each kind of resource file, is warned about once with
// the file and its place; the file loads as it did.
TEST_F(FileMembersTest, MembersThatDoNothingAreWarnedAbout)
{
    struct Case
    {
        EKind kind;
        const char* file;
        std::string content;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {EKind::Material,
         "colour.json",
         R"({"base": "img/c.png", "color": [1, 0, 0]})",
         {"color: unknown member, ignored (known here: base, normal, specular, glow, alpha, base_color_factor, specular_factor, glow_factor)"}},
        {EKind::Material,
         "misspelt.json",
         R"({"base": "img/c.png", "specualr": "img/c.png"})",
         {"specualr: unknown member, ignored; did you mean \"specular\"?"}},
        {EKind::Material,
         "number.json",
         R"({"base": "img/c.png", "normal": 3})",
         {"normal: expected path (such as \"data/image/demo_crate_normal.png\"), not a number; the default, "
          "flat (128, 128, 255), is used"}},
        {EKind::Material,
         "twice.json",
         "{\"base\": \"img/c.png\",\n \"base\": \"img/c.png\"}",
         {"line 2, column 2: base is given twice in one object; the later one is used"}},
        {EKind::Material,
         "section.ini",
         "[bse]\nfile=img/c.png\n",
         {"line 1: [bse] is an unknown section, ignored with its keys; did you mean [base]?"}},
        {EKind::Material,
         "blanks.ini",
         "[base]\nfile = img/c.png\n",
         {"line 2: [base] file = is an unknown key, ignored; did you mean file= (no blanks around '=')?"}},
        {EKind::Material,
         "unknown.ini",
         "[glow]\nfile=img/c.png\n[colour]\nvalue=1\n",
         {"line 3: [colour] is an unknown section, ignored with its keys (known: base, normal, specular, "
          "glow, "
          "alpha)"}},
        {EKind::Model,
         "model.json",
         R"({"mesh": "data/mesh/demo_cube.obj", "material": "colour.json", "scale": 2})",
         {"scale: unknown member, ignored (known here: mesh, material)"}},
        {EKind::Program,
         "program.ini",
         "[vertex]\nfile=s.vert\n[fragment]\nfile=s.frag\n[geometyr]\nfile=s.vert\n",
         {"line 5: [geometyr] is an unknown section, ignored with its keys; did you mean [geometry]?"}},
        {EKind::Program,
         "key.ini",
         "[vertex]\nfile=s.vert\nfiles=x\n[fragment]\nfile=s.frag\n",
         {"line 3: [vertex] files= is an unknown key, ignored; did you mean file=?"}},
        {EKind::Program,
         "before.ini",
         "version=2\n[vertex]\nfile=s.vert\n[fragment]\nfile=s.frag\n",
         {"line 1: 'version=' comes before any section, ignored"}},
    };
    writeFile("colour.json", R"({"base": "img/c.png"})");
    for (const Case& c : cases)
    {
        writeFile(c.file, c.content);
        m_log.m_lines.clear();
        // A warning must not turn into a failure: even section.ini, whose only section is ignored,
        // has to give a valid id.
        EXPECT_NE(load(c.kind, c.file), InvalidResourceId) << c.file;
        std::vector<std::string> expected;
        for (const std::string& warning : c.warnings)
        {
            expected.push_back("[resource] " + std::string(c.file) + ": " + warning);
        }
        EXPECT_EQ(m_log.m_lines, expected) << c.file;
    }
}

TEST_F(FileMembersTest, MisspeltRequiredMembersAreNamedInTheFailure)
{
    const struct
    {
        EKind kind;
        const char* file;
        const char* content;
        std::vector<std::string> lines;
    } cases[] = {
        {EKind::Model,
         "model.json",
         R"({"mesh": "data/mesh/demo_cube.obj", "materal": "m.json"})",
         {"[resource] model.json: a model must be a JSON object with string members \"mesh\" and "
          "\"material\"; "
          "\"materal\" is written there: did you mean \"material\"?"}},
        {EKind::Program,
         "program.ini",
         "[vertex]\nfile=s.vert\n[fragmnet]\nfile=s.frag\n",
         {"[resource] program.ini: line 3: [fragmnet] is an unknown section, ignored with its keys; did you "
          "mean [fragment]?",
          "[resource] program.ini: needs [vertex] and [fragment] sections with file=<source path> (no blanks "
          "around '=')"}},
    };
    for (const auto& c : cases)
    {
        writeFile(c.file, c.content);
        m_log.m_lines.clear();
        EXPECT_EQ(load(c.kind, c.file), InvalidResourceId) << c.file;
        EXPECT_EQ(m_log.m_lines, c.lines) << c.file;
    }
}

// A file that gives every member of its table loads without a word: the readers read every
// member the tables name.
TEST_F(FileMembersTest, EveryMemberOfTheTablesIsRead)
{
    writeFile("data/material/demo_crate.json", exampleObject(materialMembers()));
    writeFile("every_model.json", exampleObject(modelMembers()));
    std::string program, material;
    for (const MemberInfo& section : shaderProgramMembers().members)
    {
        // Only the first member of the section's first entry is written, and under the key "file",
        // so a table has to keep its file member in that place. A section named vertex becomes
        // "[vertex]", then "file=" with its example path.
        program +=
            "[" + std::string(section.name) + "]\nfile=" + section.entries.front()->members[0].example + "\n";
    }
    for (const MemberInfo& section : materialIniMembers().members)
    {
        material +=
            "[" + std::string(section.name) + "]\nfile=" + section.entries.front()->members[0].example + "\n";
    }
    writeFile("every_program.ini", program);
    writeFile("every_material.ini", material);
    EXPECT_NE(m_manager.loadMaterial("data/material/demo_crate.json"), InvalidResourceId);
    EXPECT_NE(m_manager.loadModel("every_model.json"), InvalidResourceId);
    EXPECT_NE(m_manager.loadShaderProgram("every_program.ini"), InvalidResourceId);
    EXPECT_NE(m_manager.loadMaterial("every_material.ini"), InvalidResourceId);
    // GoogleTest evaluates the streamed part only when the check fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(m_log.m_lines.empty()) << m_log.m_lines.front();
}

} // namespace halvorn
