// Reading files again while the program runs: what each kind of file refreshes, whom it
// tells, and that a file which fails to read leaves the record as it was.

#include "ResourceTestSupport.h"

#include "halvorn/resource/CResourceManager.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace halvorn
{

namespace
{
class ReloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeFile("data/shader/include/shared.glsl", "float shared() { return 1.0; }\n");
        writeFile("p.vert", "#version 430 core\n#include \"shared.glsl\"\nvoid main() {}\n");
        writeFile("q.vert", "#version 430 core\nvoid main() {}\n");
        writeFile("f.frag", "#version 430 core\nvoid main() {}\n");
        writeFile("p.ini", "[vertex]\nfile=p.vert\n[fragment]\nfile=f.frag\n");
        writeFile("q.ini", "[vertex]\nfile=q.vert\n[fragment]\nfile=f.frag\n");
        m_p = m_manager.loadShaderProgram("p.ini");
        m_q = m_manager.loadShaderProgram("q.ini");
        ASSERT_NE(m_p, InvalidResourceId);
        ASSERT_NE(m_q, InvalidResourceId);
        // Registered last, so the events of the loads above are not recorded and a test starts
        // with an empty list.
        m_manager.addResourceListener(&m_listener);
    }

    // Gives the programs in the order their events came. An event of another kind than Changed
    // fails the test at this point, so a test that loads a program of its own has to clear the
    // events first.
    std::vector<ResourceId> changedPrograms() const
    {
        std::vector<ResourceId> programs;
        for (const ResourceEvent& event : m_listener.m_events)
        {
            if (event.type == EResourceType::ShaderProgram)
            {
                EXPECT_EQ(event.event, EResourceEventType::Changed);
                programs.push_back(event.id);
            }
        }
        return programs;
    }

    // Counts on loadText giving a path that is already loaded its existing id. What comes back is
    // then the text held by the manager, not a new read of the file, which is what lets the tests
    // tell a refreshed record from an old one.
    std::string text(const std::string& path)
    {
        std::string content;
        m_manager.getText(m_manager.loadText(path), content);
        return content;
    }

    // Declared first, so the working directory is changed before the manager exists and the files
    // are removed only after it is gone.
    CTempWorkingDirectory m_dir;
    // Before the manager, which tells it of its end.
    CRecordingListener m_listener;
    CResourceManager m_manager;
    ResourceId m_p = InvalidResourceId;
    ResourceId m_q = InvalidResourceId;
};

TEST_F(ReloadTest, LoadedFilesIncludeWhatShaderSourcesInclude)
{
    // The list is sorted by path and names f.frag once, although two programs use it. The include
    // appears under the path it was found at, not under the name written in the source.
    const std::vector<std::string> files = m_manager.getLoadedFiles();
    EXPECT_EQ(files, (std::vector<std::string>{"data/shader/include/shared.glsl", "f.frag", "p.ini", "p.vert",
                                               "q.ini", "q.vert"}));
}

TEST_F(ReloadTest, AChangedIncludeRefreshesTheSourcesIncludingItAndTellsTheirPrograms)
{
    writeFile("data/shader/include/shared.glsl", "float shared() { return 2.0; }\n");
    EXPECT_TRUE(m_manager.reloadFile("data/shader/include/shared.glsl"));
    // The stored text has the include already expanded, so p.vert must be made again although its
    // own file did not change.
    EXPECT_NE(text("p.vert").find("return 2.0"), std::string::npos);
    EXPECT_EQ(changedPrograms(), std::vector<ResourceId>{m_p});
}

TEST_F(ReloadTest, ASourceSharedByTwoProgramsTellsBoth)
{
    writeFile("f.frag", "#version 430 core\nout vec4 c;\nvoid main() { c = vec4(1); }\n");
    EXPECT_TRUE(m_manager.reloadFile("f.frag"));
    EXPECT_NE(text("f.frag").find("vec4(1)"), std::string::npos);
    // One event for each program, in the order they were loaded.
    EXPECT_EQ(changedPrograms(), (std::vector<ResourceId>{m_p, m_q}));
}

TEST_F(ReloadTest, VariantsMadeWithDefinesAreMadeAgainFromTheChangedSource)
{
    const ResourceId variant = m_manager.loadShaderProgram("q.ini", {"WITH_GLOW"});
    ASSERT_NE(variant, InvalidResourceId);
    // Loading the variant told the listener of new records, and changedPrograms() accepts only
    // changes.
    m_listener.m_events.clear();
    writeFile("f.frag", "#version 430 core\nout vec4 c;\nvoid main() { c = vec4(2); }\n");
    EXPECT_TRUE(m_manager.reloadFile("f.frag"));
    // The variant has an id of its own beside m_q, though both come from q.ini, and is told of
    // separately.
    EXPECT_EQ(changedPrograms(), (std::vector<ResourceId>{m_p, m_q, variant}));
    ResourceId vertex, tessControl, tessEvaluation, geometry, fragment;
    ASSERT_TRUE(m_manager.getShaderProgram(variant, vertex, tessControl, tessEvaluation, geometry, fragment));
    std::string source;
    ASSERT_TRUE(m_manager.getText(fragment, source));
    // The text of a variant is the source with its defines added. Finding both the define and the
    // new body proves that the defines were applied again to the changed source, not lost in the
    // reload.
    EXPECT_NE(source.find("#define WITH_GLOW"), std::string::npos);
    EXPECT_NE(source.find("vec4(2)"), std::string::npos);
}

TEST_F(ReloadTest, AProgramFileNamingANewSourceLoadsIt)
{
    writeFile("r.frag", "#version 430 core\nvoid main() {}\n");
    writeFile("q.ini", "[vertex]\nfile=q.vert\n[fragment]\nfile=r.frag\n");
    EXPECT_TRUE(m_manager.reloadFile("q.ini"));
    ResourceId vertex, tessControl, tessEvaluation, geometry, fragment;
    ASSERT_TRUE(m_manager.getShaderProgram(m_q, vertex, tessControl, tessEvaluation, geometry, fragment));
    // Asking for r.frag afterwards must give the id the program already holds: the reload
    // registered the file as any load would. m_p keeps f.frag and is not told.
    EXPECT_EQ(fragment, m_manager.loadText("r.frag"));
    EXPECT_EQ(changedPrograms(), std::vector<ResourceId>{m_q});
}

TEST_F(ReloadTest, ImagesMeshesAndMaterialsAreReadAgainUnderTheirIds)
{
    writePng("a.png", 2, 2, 3);
    writePng("b.png", 2, 2, 1);
    writeFile("m.json", R"({ "base": "a.png" })");
    writeFile("t.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    const ResourceId material = m_manager.loadMaterial("m.json");
    const ResourceId image = m_manager.loadImage("a.png", 3);
    const ResourceId mesh = m_manager.loadMesh("t.obj");
    // From here on the list holds only what the three reloads cause; the order of the events is
    // checked at the end.
    m_listener.m_events.clear();

    // A new size as well as new pixels: the image id stays valid while width and height change
    // from 2 x 2 to 4 x 3.
    writePng("a.png", 4, 3, 3);
    EXPECT_TRUE(m_manager.reloadFile("a.png"));
    std::vector<std::uint8_t> data;
    unsigned width = 0, height = 0, channels = 0;
    ASSERT_TRUE(m_manager.getImage(image, data, width, height, channels));
    EXPECT_EQ(width, 4u);
    EXPECT_EQ(height, 3u);

    writeFile("t.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3\nf 2 4 3\n");
    EXPECT_TRUE(m_manager.reloadFile("t.obj"));
    std::vector<float> positions, normals, uvs;
    std::vector<std::uint32_t> indices;
    EPrimitiveType primitive = EPrimitiveType::Undefined;
    ASSERT_TRUE(m_manager.getMesh(mesh, positions, indices, normals, uvs, primitive));
    // Two triangles of three corners now, where the first file gave three indices.
    EXPECT_EQ(indices.size(), 6u);
    EXPECT_EQ(primitive, EPrimitiveType::Triangles);

    writeFile("m.json", R"({ "base": "a.png", "glow": "b.png" })");
    EXPECT_TRUE(m_manager.reloadFile("m.json"));
    ResourceId base, normal, specular, glow, alpha;
    ASSERT_TRUE(m_manager.getMaterial(material, base, normal, specular, glow, alpha));
    // The base keeps its id because a.png is still named with 3 channels. The glow image is held
    // with one channel, so it is looked up with 1 to reach the same record.
    EXPECT_EQ(base, image);
    EXPECT_EQ(glow, m_manager.loadImage("b.png", 1));

    // Told in the order they changed; the new glow image was created on the way.
    ASSERT_EQ(m_listener.m_events.size(), 4u);
    // A changed image is told of alone; the material using it gets no event, since the id it holds
    // is still right. The glow image comes before the material, so a listener told of the material
    // can already look it up.
    EXPECT_EQ(m_listener.m_events[0].type, EResourceType::Image);
    EXPECT_EQ(m_listener.m_events[1].type, EResourceType::Mesh);
    EXPECT_EQ(m_listener.m_events[2].event, EResourceEventType::Created);
    EXPECT_EQ(m_listener.m_events[3].type, EResourceType::Material);
    EXPECT_EQ(m_listener.m_events[3].event, EResourceEventType::Changed);
}

// One file made unreadable in one way. The name becomes part of the test's name, so it may hold
// only letters, digits and underscores.
struct BrokenCase
{
    const char* name;
    const char* file;
    const char* content;
    // What the log line must name.
    const char* named;
};

// Found by GoogleTest through the namespace of BrokenCase. Without it a failing case would be
// printed as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReloadBrokenTest : public ReloadTest, public ::testing::WithParamInterface<BrokenCase>
{
};

// With a missing include the log must name the include, not the source that asks for it. In the
// other cases it must name the reloaded file itself.
const BrokenCase BrokenCases[] = {
    {"MissingInclude", "p.vert", "#version 430 core\n#include \"gone.glsl\"\n", "gone.glsl"},
    {"ProgramFileWithoutFragment", "p.ini", "[vertex]\nfile=p.vert\n", "p.ini"},
    {"ImageThatIsNoPng", "a.png", "not a png", "a.png"},
    {"MaterialThatIsNoJson", "m.json", "{ \"base\": ", "m.json"},
};

INSTANTIATE_TEST_SUITE_P(Files, ReloadBrokenTest, ::testing::ValuesIn(BrokenCases),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

// Runs every check for every case, so a broken image must leave the program and the material alone
// as well. All records are loaded and the old text is kept before the file is overwritten.
TEST_P(ReloadBrokenTest, KeepsTheRecordTellsNobodyAndLogsTheFile)
{
    writePng("a.png", 2, 2, 3);
    writeFile("m.json", R"({ "base": "a.png" })");
    const ResourceId material = m_manager.loadMaterial("m.json");
    const ResourceId image = m_manager.loadImage("a.png", 3);
    const std::string source = text("p.vert");
    m_listener.m_events.clear();

    writeFile(GetParam().file, GetParam().content);
    // Begins after the loads, so the first line caught belongs to the reload. Further lines are
    // allowed, but the first must name the culprit.
    CLogCapture log;
    EXPECT_FALSE(m_manager.reloadFile(GetParam().file));
    EXPECT_TRUE(m_listener.m_events.empty());
    EXPECT_EQ(text("p.vert"), source);
    ResourceId vertex, tessControl, tessEvaluation, geometry, fragment;
    ASSERT_TRUE(m_manager.getShaderProgram(m_p, vertex, tessControl, tessEvaluation, geometry, fragment));
    EXPECT_NE(fragment, InvalidResourceId);
    std::vector<std::uint8_t> data;
    unsigned width = 0, height = 0, channels = 0;
    EXPECT_TRUE(m_manager.getImage(image, data, width, height, channels));
    EXPECT_EQ(width, 2u);
    ResourceId base, normal, specular, glow, alpha;
    ASSERT_TRUE(m_manager.getMaterial(material, base, normal, specular, glow, alpha));
    EXPECT_EQ(base, image);
    ASSERT_FALSE(log.m_lines.empty());
    EXPECT_NE(log.m_lines.front().find(GetParam().named), std::string::npos) << log.m_lines.front();
}

TEST_F(ReloadTest, AFileNoRecordCameFromChangesNothing)
{
    // The file does not even exist. True means that nothing failed, not that something was
    // refreshed; false is left for a file that a record needs and that cannot be read.
    EXPECT_TRUE(m_manager.reloadFile("elsewhere.txt"));
    EXPECT_TRUE(m_listener.m_events.empty());
}
} // namespace

} // namespace halvorn

namespace halvorn
{

// Live reload asks which files still matter: a shader's files always do; a mesh or a
// material while a scene's object uses it; an image while a used material names it.
TEST_F(ReloadTest, FilesAreInUseWhileSomethingUsedNamesThem)
{
    writePng("a.png", 1, 1, 3);
    // Written but not loaded by anything yet, so it must count as unused although it lies on the
    // disk.
    writePng("b.png", 1, 1, 3);
    writeFile("m.json", R"({"base": "a.png"})");
    writeFile("tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    const ResourceId material = m_manager.loadMaterial("m.json");
    const ResourceId mesh = m_manager.loadMesh("tri.obj");
    ASSERT_NE(material, InvalidResourceId);
    ASSERT_NE(mesh, InvalidResourceId);
    // Holds only the mesh and the material a scene would use directly. That a.png is in use has to
    // be worked out through the material, and shader files need no entry.
    CResourceManager::UsedResources used;
    used.meshes.insert(mesh);
    used.materials.insert(material);

    const std::pair<const char*, bool> whileUsed[] = {
        {"p.ini", true},  {"p.vert", true},          {"data/shader/include/shared.glsl", true},
        {"m.json", true}, {"a.png", true},           {"tri.obj", true},
        {"b.png", false}, {"never_read.json", false}};
    for (const auto& [file, inUse] : whileUsed)
    {
        EXPECT_EQ(m_manager.isFileInUse(file, used), inUse) << file;
    }
    // The material names another image: the first one is used by nothing.
    writeFile("m.json", R"({"base": "b.png"})");
    // The material keeps its id, so the same set stays valid and only the images reached through
    // it differ.
    ASSERT_TRUE(m_manager.reloadFile("m.json"));
    EXPECT_FALSE(m_manager.isFileInUse("a.png", used));
    EXPECT_TRUE(m_manager.isFileInUse("b.png", used));
    // No scene draws the mesh or the material any more.
    const CResourceManager::UsedResources none;
    for (const char* file : {"m.json", "b.png", "tri.obj"})
    {
        EXPECT_FALSE(m_manager.isFileInUse(file, none)) << file;
    }
    // Shader files do not depend on the set at all, so an empty one still leaves them in use.
    EXPECT_TRUE(m_manager.isFileInUse("p.vert", none));
}

} // namespace halvorn
