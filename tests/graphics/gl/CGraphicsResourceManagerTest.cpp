/*
 * Checks how a listener turns the resource manager's records (images, meshes, materials, shader
 * texts and programs) into GL objects that are looked up under the same ids. Adding or loading a
 * record notifies the listener at once, so a test adds something and can query the GL side on the
 * next line. One group of tests works on data in memory through the managers of the fixture. The
 * other writes real files into a scratch directory and loads them with managers of its own, to
 * check file names in error messages and labels. The GL context has to outlive the GPU manager,
 * whose destruction deletes GL names.
 */
#include "halvorn/graphics/gl/CGraphicsResourceManager.h"

#include "halvorn/graphics/gl/CBuffer.h"
#include "halvorn/graphics/gl/CMaterial.h"
#include "halvorn/graphics/gl/CMesh.h"
#include "halvorn/graphics/gl/CShaderProgram.h"
#include "halvorn/graphics/gl/CTexture.h"
#include "halvorn/graphics/gl/CVertexArray.h"
#include "halvorn/graphics/gl/UniformNames.h"
#include "halvorn/resource/CResourceManager.h"
#include "support/CLogCapture.h"
#include "support/GlCallCounter.h"
#include "support/GlTestContext.h"

#include <epoxy/gl.h>
#include <lodepng.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace halvorn
{

namespace
{
// Positions go through unchanged as clip coordinates, so a quad from -1 to 1 covers the whole
// viewport without any matrix.
constexpr const char* VertexSource = R"(#version 430 core
layout(location = 0) in vec3 position;
layout(location = 2) in vec2 uv;
out vec2 texture_coordinate;
void main() { texture_coordinate = uv; gl_Position = vec4(position, 1.0); }
)";
constexpr const char* SamplingFragmentSource = R"(#version 430 core
in vec2 texture_coordinate;
uniform sampler2D diffuse_texture;
out vec4 colour;
void main() { colour = texture(diffuse_texture, texture_coordinate); }
)";
// Fails while compiling, because nope is declared nowhere. The tests look for that word to see
// that the driver's own log was passed on.
constexpr const char* BrokenFragmentSource =
    "#version 430 core\nout vec4 colour;\nvoid main() { colour = nope; }\n";
// Compiles, because a stage without main is a fault only when the program is linked. This reaches
// the link failure apart from the compile failure above.
constexpr const char* NoMainFragmentSource =
    "#version 430 core\nout vec4 colour;\nvoid shade() { colour = vec4(1); }\n";

// The GPU manager is declared after the resource manager, so it is destroyed first and
// unregisters itself, as in the graphics system.
class CGraphicsResourceManagerTest : public GlTest
{
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // A skipped or failed base set-up leaves both pointers empty, and resetting an empty
        // pointer in TearDown does nothing.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_resources = std::make_unique<CResourceManager>();
        m_gpu = std::make_unique<CGraphicsResourceManager>();
        // Registered before a test adds anything, so the GPU manager hears of every record from
        // the first one on.
        m_resources->addResourceListener(m_gpu.get());
    }
    void TearDown() override
    {
        // The GPU manager goes while the resource manager it is registered with still lives, and
        // the base class comes last because deleting GL names needs the context.
        m_gpu.reset();
        m_resources.reset();
        GlTest::TearDown();
    }

    // Builds a program of two stages; the three between vertex and fragment are left out by
    // passing the invalid id.
    ResourceId addProgram(ResourceId vertexText, ResourceId fragmentText)
    {
        return m_resources->addShaderProgram(vertexText, InvalidResourceId, InvalidResourceId,
                                             InvalidResourceId, fragmentText);
    }

    std::unique_ptr<CResourceManager> m_resources;
    std::unique_ptr<CGraphicsResourceManager> m_gpu;
};

TEST_F(CGraphicsResourceManagerTest, LookupsOfUnknownIdsAreNull)
{
    for (ResourceId id : {InvalidResourceId, ResourceId{0}, ResourceId{7}})
    {
        EXPECT_EQ(m_gpu->getMesh(id), nullptr);
        EXPECT_EQ(m_gpu->getMaterial(id), nullptr);
        EXPECT_EQ(m_gpu->getTexture(id), nullptr);
        EXPECT_EQ(m_gpu->getShaderProgram(id), nullptr);
    }
    const ResourceId mesh = m_resources->addMesh({0, 1, 0}, {}, {}, {}, EPrimitiveType::Points);
    const ResourceId model = m_resources->addModel(mesh, InvalidResourceId);
    // The model names a mesh but no material, and no GPU model is filed for it.
    EXPECT_EQ(m_gpu->getModel(model), nullptr);
    const ResourceId text = m_resources->addText(VertexSource);
    EXPECT_EQ(m_gpu->getVertexShader(text), nullptr) << "a text alone compiles nothing";
    // Ids are per kind: a model or text notification must not touch the mesh filed as 0.
    CMesh* const filed = m_gpu->getMesh(mesh);
    // The notifications are sent by hand with the mesh's id under two other kinds. If the manager
    // looked at the id alone, it would replace or drop the mesh, and the pointer compared below
    // would change.
    m_gpu->notify(EResourceType::Model, mesh, EResourceEventType::Created, m_resources.get());
    m_gpu->notify(EResourceType::Text, mesh, EResourceEventType::Created, m_resources.get());
    EXPECT_EQ(m_gpu->getMesh(mesh), filed);
}

TEST_F(CGraphicsResourceManagerTest, MaterialPointsAtTheTexturesOfItsImages)
{
    const ResourceId base = m_resources->addImage(std::vector<std::uint8_t>(4 * 4 * 3, 100), 4, 4, 3);
    const ResourceId normal = m_resources->addImage(std::vector<std::uint8_t>(4 * 4 * 4, 200), 4, 4, 4);
    const ResourceId specular = m_resources->addImage(std::vector<std::uint8_t>(2 * 2, 50), 2, 2, 1);
    const ResourceId glow = m_resources->addImage(std::vector<std::uint8_t>(1, 9), 1, 1, 1);
    const ResourceId alpha = m_resources->addImage(std::vector<std::uint8_t>(8 * 2, 255), 8, 2, 1);
    const ResourceId id = m_resources->addMaterial(base, normal, specular, glow, alpha);

    const CMaterial* material = m_gpu->getMaterial(id);
    ASSERT_NE(material, nullptr);
    // Pointers are compared, not contents: the material must refer to the very textures filed for
    // its images, not to copies. The five images differ in size, channels or content, so they are
    // distinct records.
    const CTexture* expected[] = {m_gpu->getTexture(base), m_gpu->getTexture(normal),
                                  m_gpu->getTexture(specular), m_gpu->getTexture(glow),
                                  m_gpu->getTexture(alpha)};
    const CTexture* actual[] = {material->getBaseTexture(), material->getNormalTexture(),
                                material->getSpecularTexture(), material->getGlowTexture(),
                                material->getAlphaTexture()};
    for (int slot = 0; slot < 5; ++slot)
    {
        EXPECT_NE(expected[slot], nullptr) << "slot " << slot;
        EXPECT_EQ(actual[slot], expected[slot]) << "slot " << slot;
        EXPECT_TRUE(actual[slot]->isValid()) << "slot " << slot;
    }

    // Image textures are mipmapped and linearly filtered (the 1x1 one aside).
    const CTexture* baseTexture = m_gpu->getTexture(base);
    glBindTexture(GL_TEXTURE_2D, baseTexture->getId());
    GLint minFilter = 0, levelOne = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    // Level 1 of a 4 x 4 texture is 2 x 2. If no mipmaps had been made, the level would not exist
    // and its width would read as 0.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &levelOne);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(levelOne, 2);
}

TEST_F(CGraphicsResourceManagerTest, EmptyOrUnusableImageSlots)
{
    const ResourceId base = m_resources->addImage(std::vector<std::uint8_t>(3, 1), 1, 1, 3);
    // Eight bytes for 2 x 2 pixels of two channels, a channel count the GPU side does not take.
    // The texture is still filed under its id but is not valid, so a lookup that returns a pointer
    // does not yet mean a usable texture.
    const ResourceId twoChannels = m_resources->addImage(std::vector<std::uint8_t>(8, 1), 2, 2, 2);
    ASSERT_NE(m_gpu->getTexture(twoChannels), nullptr);
    EXPECT_FALSE(m_gpu->getTexture(twoChannels)->isValid());

    // An invalid id means that the slot is left empty on purpose, and the material works with the
    // rest. That differs from the case below, where an image is named but its texture cannot be
    // used.
    const CMaterial* partial = m_gpu->getMaterial(m_resources->addMaterial(
        base, InvalidResourceId, InvalidResourceId, InvalidResourceId, InvalidResourceId));
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->getBaseTexture(), m_gpu->getTexture(base));
    EXPECT_EQ(partial->getNormalTexture(), nullptr);

    // One unusable texture fails the material as a whole: even the good base texture is not set.
    // The material itself is still filed, so the lookup returns an object with empty slots.
    const CMaterial* unusable = m_gpu->getMaterial(
        m_resources->addMaterial(base, twoChannels, InvalidResourceId, InvalidResourceId, InvalidResourceId));
    ASSERT_NE(unusable, nullptr);
    EXPECT_EQ(unusable->getBaseTexture(), nullptr) << "a failed material keeps every slot empty";
    EXPECT_EQ(unusable->getNormalTexture(), nullptr);
}

TEST_F(CGraphicsResourceManagerTest, MeshesAreUploadedUnderTheirId)
{
    const ResourceId first = m_resources->addMesh({0, 3, 4, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, {},
                                                  {0, 0, 1, 0, 0, 1}, EPrimitiveType::Triangles);
    const ResourceId unfilled = m_resources->addMesh({}, {}, {}, {}, EPrimitiveType::Undefined);
    ASSERT_NE(m_gpu->getMesh(first), nullptr);
    // The farthest vertex is (0, 3, 4), at sqrt(9 + 16) = 5 from the origin; the other two are at
    // distance 1. The radius is thus measured from the origin, not from the middle of the
    // triangle.
    EXPECT_FLOAT_EQ(m_gpu->getMesh(first)->getBoundingSphere().radius, 5.0f);
    EXPECT_TRUE(m_gpu->getMesh(first)->hasIndices());
    ASSERT_NE(m_gpu->getMesh(unfilled), nullptr) << "stored all the same";
    // A mesh without vertices gets an entry but no vertex array, so code that reaches for the
    // array has to allow for null.
    EXPECT_EQ(m_gpu->getMesh(unfilled)->getVertexArray(), nullptr);
}

// The resource manager sends only Created; Changed refreshes what is filed, in place.
// A changed program is built anew from its sources (live reload), the others refresh in place.
TEST_F(CGraphicsResourceManagerTest, ChangedEventsRefreshInPlaceAndCreateNothing)
{
    const ResourceId image = m_resources->addImage(std::vector<std::uint8_t>(3, 1), 1, 1, 3);
    const ResourceId mesh = m_resources->addMesh({0, 2, 0}, {}, {}, {}, EPrimitiveType::Points);
    const ResourceId material = m_resources->addMaterial(image, InvalidResourceId, InvalidResourceId,
                                                         InvalidResourceId, InvalidResourceId);
    const ResourceId program =
        addProgram(m_resources->addText(VertexSource), m_resources->addText(SamplingFragmentSource));
    CTexture* const texture = m_gpu->getTexture(image);
    CMesh* const gpuMesh = m_gpu->getMesh(mesh);
    // The GL name is noted and not the pointer, because a changed program is expected to be
    // replaced while the texture and the mesh stay the same objects.
    const GLuint programName = m_gpu->getShaderProgram(program)->getId();

    for (EResourceType type :
         {EResourceType::Image, EResourceType::Mesh, EResourceType::Material, EResourceType::ShaderProgram})
    {
        // Id 0 is the first record of each of these kinds and is on file; id 5 was never added.
        // The first notification must refresh and the second must do nothing.
        m_gpu->notify(type, 0, EResourceEventType::Changed, m_resources.get());
        m_gpu->notify(type, 5, EResourceEventType::Changed, m_resources.get());
    }
    EXPECT_EQ(m_gpu->getTexture(image), texture);
    EXPECT_TRUE(texture->isValid());
    EXPECT_EQ(m_gpu->getMesh(mesh), gpuMesh);
    EXPECT_FLOAT_EQ(gpuMesh->getBoundingSphere().radius, 2.0f);
    EXPECT_EQ(m_gpu->getMaterial(material)->getBaseTexture(), texture);
    const CShaderProgram* rebuilt = m_gpu->getShaderProgram(program);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_TRUE(rebuilt->isLinked());
    // A different GL name shows that a new program was built and put in place of the old one under
    // the same id.
    EXPECT_NE(rebuilt->getId(), programName);
    // A change to an unknown id must not file anything, or a late notification would leave an
    // entry without a record behind it.
    EXPECT_EQ(m_gpu->getTexture(5), nullptr);
    EXPECT_EQ(m_gpu->getMesh(5), nullptr);
    EXPECT_EQ(m_gpu->getMaterial(5), nullptr);
    EXPECT_EQ(m_gpu->getShaderProgram(5), nullptr);
}

TEST_F(CGraphicsResourceManagerTest, FailedFragmentStageLeavesNoProgramButKeepsTheVertexShader)
{
    CLogCapture log;
    const ResourceId vertexText = m_resources->addText(VertexSource);
    const ResourceId brokenText = m_resources->addText(BrokenFragmentSource);
    const ResourceId broken = addProgram(vertexText, brokenText);
    EXPECT_EQ(m_gpu->getShaderProgram(broken), nullptr);
    // Stages are filed under the id of their text and outlive the failed program, so the vertex
    // shader is there for the next program that names the same text.
    const CVertexShader* vertex = m_gpu->getVertexShader(vertexText);
    ASSERT_NE(vertex, nullptr);
    EXPECT_TRUE(vertex->isCompiled());
    EXPECT_EQ(m_gpu->getFragmentShader(brokenText), nullptr);
    ASSERT_EQ(log.m_lines.size(), 1u);
    EXPECT_NE(log.m_lines[0].find("source text " + std::to_string(brokenText)), std::string::npos)
        << log.m_lines[0];
    EXPECT_NE(log.m_lines[0].find("nope"), std::string::npos) << "the driver's log: " << log.m_lines[0];
    // Driver logs usually hold line breaks; the message must come out as a single line.
    EXPECT_EQ(log.m_lines[0].find('\n'), std::string::npos);

    // Counts calls of glCreateShader, of which there is one for each stage built. The vertex stage
    // is on file already, so the next program costs one and its twin below costs none.
    GlCallCounter<&epoxy_glCreateShader> compiles;
    const ResourceId samplingText = m_resources->addText(SamplingFragmentSource);
    const ResourceId good = addProgram(vertexText, samplingText);
    EXPECT_EQ(compiles.count(), 1) << "only the new fragment stage is compiled";
    EXPECT_EQ(m_gpu->getVertexShader(vertexText), vertex);
    ASSERT_NE(m_gpu->getShaderProgram(good), nullptr);
    EXPECT_TRUE(m_gpu->getShaderProgram(good)->isLinked());

    compiles.reset();
    const ResourceId twin = addProgram(vertexText, samplingText);
    EXPECT_EQ(compiles.count(), 0) << "programs naming the same sources share their stages";
    ASSERT_NE(m_gpu->getShaderProgram(twin), nullptr);
    EXPECT_TRUE(m_gpu->getShaderProgram(twin)->isLinked());
    // The twins share their stages but are separate GL programs, so a uniform set on one does not
    // change the other.
    EXPECT_NE(m_gpu->getShaderProgram(twin), m_gpu->getShaderProgram(good));
}

TEST_F(CGraphicsResourceManagerTest, ProgramThatFailsToLinkIsStoredInertAndLogged)
{
    CLogCapture log;
    const ResourceId id =
        addProgram(m_resources->addText(VertexSource), m_resources->addText(NoMainFragmentSource));
    CShaderProgram* program = m_gpu->getShaderProgram(id);
    // Unlike a failed stage, which leaves no program at all, a failed link leaves an object on
    // file. Callers therefore have to ask isLinked as well as check for null.
    ASSERT_NE(program, nullptr);
    EXPECT_FALSE(program->isLinked());
    // Setting a uniform on an unlinked program is refused with false, so a caller that ignores the
    // link failure does no harm.
    EXPECT_FALSE(program->setUniform(UniformDiffuseTexture, 0));
    ASSERT_EQ(log.m_lines.size(), 1u);
    EXPECT_NE(log.m_lines[0].find("program " + std::to_string(id)), std::string::npos) << log.m_lines[0];

    const ResourceId empty =
        addProgram(m_resources->addText(""), m_resources->addText(SamplingFragmentSource));
    EXPECT_EQ(m_gpu->getShaderProgram(empty), nullptr);
    EXPECT_EQ(log.m_lines.size(), 2u);
}

// Program files in a scratch working directory, whose data/shader/include/ the includes
// come from.
class ScratchShaderFiles
{
public:
    // Moves the process into a folder named after the running test, so that relative paths such as
    // s/p.ini resolve there. The previous directory is noted before the move. Whatever an aborted
    // earlier run left in the folder is removed first, so that no stale file can be loaded.
    ScratchShaderFiles()
        : m_previous(std::filesystem::current_path()),
          m_folder(
              std::filesystem::temp_directory_path() /
              ("halvorn_gpu_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
    {
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        std::filesystem::current_path(m_folder);
    }
    ~ScratchShaderFiles()
    {
        // The process has to leave the folder before it is removed, since some platforms refuse to
        // delete the current directory. Later tests also load their files relative to the old one.
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_folder);
    }
    // A copy would change the directory back and delete the folder a second time when it ended.
    ScratchShaderFiles(const ScratchShaderFiles&) = delete;
    ScratchShaderFiles& operator=(const ScratchShaderFiles&) = delete;

    void write(const std::string& path, const std::string& text) const
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // Binary mode keeps the bytes as given, which matters for line numbers and for the PNG.
        // The stream is a temporary, so the file is flushed and closed when the statement ends and
        // can be loaded straight away.
        std::ofstream(path, std::ios::binary) << text;
    }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_folder;
};

struct BuildFailureCase
{
    const char* name;
    const char* fragment;
    const char* include;
    // What the one logged line must say: the file and line of the fault first.
    const char* located;
};

// A program that does not build is logged once, naming the file and the line in that
// file (an included one too), the stage and the program file; the manager remembers the
// failure and the program's files.
TEST_F(CGraphicsResourceManagerTest, BuildFailuresNameTheFileAndLineOfTheFault)
{
    const BuildFailureCase cases[] = {
        {"undeclared name in an include",
         "#version 430 core\n#include \"piece.glsl\"\nout vec4 colour;\n"
         "void main() { colour = piece(); }\n",
         "// a piece\nvec4 piece()\n{\n    return missing;\n}\n",
         "data/shader/include/piece.glsl:4: error: `missing' undeclared"},
        {"undeclared name in the stage after an include",
         "#version 430 core\n#include \"piece.glsl\"\nout vec4 colour;\nvoid main() { colour = other; }\n",
         "vec4 piece() { return vec4(1.0); }\n", "s/p.frag:4: error: `other' undeclared"},
        {"no entry point", "#version 430 core\n#include \"piece.glsl\"\nout vec4 colour;\n",
         "vec4 piece() { return vec4(1.0); }\n", "s/p.ini does not link"},
        // A stage opening with a comment and an include that holds the version line used to
        // fail with "#version must appear on the first line", whatever the rest held.
        {"undeclared name after a comment and an include holding the version",
         "// The version comes with the include.\n#include \"piece.glsl\"\nout vec4 colour;\n"
         "void main() { colour = other; }\n",
         "#version 430 core\nvec4 piece() { return vec4(1.0); }\n", "s/p.frag:4: error: `other' undeclared"},
    };
    for (const BuildFailureCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Created in each round, so every case starts with an empty folder. It is declared before
        // the managers and therefore destroyed after them, when nothing needs the files any more.
        const ScratchShaderFiles files;
        files.write("s/p.vert", VertexSource);
        files.write("s/p.frag", c.fragment);
        files.write("data/shader/include/piece.glsl", c.include);
        files.write("s/p.ini", "[vertex]\nfile=s/p.vert\n[fragment]\nfile=s/p.frag\n");
        CResourceManager resources;
        CGraphicsResourceManager gpu;
        resources.addResourceListener(&gpu);
        CLogCapture log;
        const ResourceId id = resources.loadShaderProgram("s/p.ini");
        // Reading the files succeeds even though the program cannot be built, so the id is valid
        // and the failure is known to the GPU manager alone.
        ASSERT_NE(id, InvalidResourceId);

        ASSERT_EQ(log.m_lines.size(), 1u);
        const std::string& line = log.m_lines[0];
        // A search limited to position 0 gives 0 only if the line begins with the expected words,
        // so the place of the fault must come before everything else.
        EXPECT_EQ(line.rfind(std::string("[graphics] ") + c.located, 0), 0u) << line;
        EXPECT_NE(line.find("s/p.ini"), std::string::npos) << line;
        EXPECT_EQ(gpu.getFailedPrograms(), std::vector<ResourceId>{id});
        // The stored build error is the logged line without its prefix, so a reader of
        // getBuildError sees the same words as the log.
        EXPECT_EQ("[graphics] " + gpu.getBuildError(id), line);

        const ShaderProgramFiles* known = gpu.getProgramFiles(id);
        ASSERT_NE(known, nullptr);
        EXPECT_EQ(known->program, "s/p.ini");
        // The stages stand in the order in which addShaderProgram takes them: the vertex stage at
        // index 0 and the fragment stage last, at index 4.
        EXPECT_EQ(known->stages[0], "s/p.vert");
        EXPECT_EQ(known->stages[4], "s/p.frag");
        EXPECT_EQ(known->includes, std::vector<std::string>{"data/shader/include/piece.glsl"});
        resources.removeResourceListener(&gpu);
    }
}

TEST_F(CGraphicsResourceManagerTest, AProgramAndItsVariantsFailingAlikeAreLoggedOnce)
{
    // The renderers load each surface program with and without OPAQUE: one fault printed
    // twice at every start.
    const ScratchShaderFiles files;
    files.write("s/p.vert", VertexSource);
    files.write("s/p.frag", "#version 430 core\nout vec4 colour;\nvoid main() { colour = other; }\n");
    files.write("s/p.ini", "[vertex]\nfile=s/p.vert\n[fragment]\nfile=s/p.frag\n");
    // Uses the same two stages as the other program file, so its fault is worded alike and only
    // the name of the program file tells them apart.
    files.write("s/q.ini", "[vertex]\nfile=s/p.vert\n[fragment]\nfile=s/p.frag\n");
    CResourceManager resources;
    CGraphicsResourceManager gpu;
    resources.addResourceListener(&gpu);
    CLogCapture log;
    const ResourceId plain = resources.loadShaderProgram("s/p.ini");
    const ResourceId opaque = resources.loadShaderProgram("s/p.ini", {"OPAQUE"});
    // Another file failing the same way is another fault.
    resources.loadShaderProgram("s/q.ini");
    // Three loads give two lines. The plain program is logged, its OPAQUE variant fails the same
    // way and stays silent, and the second program file is logged again.
    ASSERT_EQ(log.m_lines.size(), 2u);
    EXPECT_NE(log.m_lines[0].find("s/p.frag:3: error: `other' undeclared"), std::string::npos) << log.m_lines[0];
    EXPECT_NE(log.m_lines[1].find("of s/q.ini)"), std::string::npos) << log.m_lines[1];
    // Each is still a failure of its own, with its own words.
    EXPECT_EQ(gpu.getFailedPrograms().size(), 3u);
    EXPECT_NE(gpu.getBuildError(opaque).find("s/p.ini with OPAQUE"), std::string::npos);
    EXPECT_NE(gpu.getBuildError(plain), gpu.getBuildError(opaque));

    // After a frame, a new attempt that fails is said again.
    gpu.forgetLoggedFailures();
    resources.loadShaderProgram("s/p.ini", {"OPAQUE", "OTHER"});
    // The same fault under a further set of defines would have been held back too; it is logged
    // because the remembered messages were cleared just before.
    EXPECT_EQ(log.m_lines.size(), 3u);
    resources.removeResourceListener(&gpu);
}

TEST_F(CGraphicsResourceManagerTest, StageOpeningWithACommentAndAnIncludeHoldingTheVersionBuilds)
{
    const ScratchShaderFiles files;
    files.write("s/p.vert", VertexSource);
    files.write("s/p.frag", "// The version comes with the include.\n#include \"piece.glsl\"\nout vec4 colour;\n"
                            "void main() { colour = piece(); }\n");
    files.write("data/shader/include/piece.glsl", "#version 430 core\nvec4 piece() { return vec4(1.0); }\n");
    files.write("s/p.ini", "[vertex]\nfile=s/p.vert\n[fragment]\nfile=s/p.frag\n");
    CResourceManager resources;
    CGraphicsResourceManager gpu;
    resources.addResourceListener(&gpu);
    CLogCapture log;
    const ResourceId id = resources.loadShaderProgram("s/p.ini");
    ASSERT_NE(id, InvalidResourceId);
    // The first line is read only when the expectation fails, and then there is at least one line
    // to read.
    EXPECT_TRUE(log.m_lines.empty()) << log.m_lines[0];
    EXPECT_TRUE(gpu.getFailedPrograms().empty());
    resources.removeResourceListener(&gpu);
}

// GL returns the length without the closing zero, so an object without a label gives an empty
// string. Labels longer than 255 characters would be cut.
std::string labelOf(GLenum identifier, GLuint name)
{
    char label[256] = {};
    GLsizei length = 0;
    glGetObjectLabel(identifier, name, sizeof(label), &length, label);
    return std::string(label, static_cast<std::size_t>(length));
}

// In a debugger or a driver message a GL object shows the file it was made from.
TEST_F(CGraphicsResourceManagerTest, ObjectsCarryTheFileTheyWereMadeFromAsLabel)
{
#ifdef NDEBUG
    GTEST_SKIP() << "objects are labelled in debug builds only";
#else
    const ScratchShaderFiles files;
    files.write("s/p.vert", VertexSource);
    files.write("s/p.frag", SamplingFragmentSource);
    files.write("s/p.ini", "[vertex]\nfile=s/p.vert\n[fragment]\nfile=s/p.frag\n");
    files.write("m/tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nf 1/1 2/2 3/3\n");
    std::vector<unsigned char> png;
    // One pixel of four bytes, encoded as a 1 x 1 RGBA image.
    lodepng::encode(png, std::vector<unsigned char>{10, 20, 30, 255}, 1, 1);
    // Built from a pair of iterators because PNG data contains zero bytes, at which a plain C
    // string would end.
    files.write("i/one.png", std::string(png.begin(), png.end()));

    CResourceManager resources;
    CGraphicsResourceManager gpu;
    resources.addResourceListener(&gpu);
    const CShaderProgram* program = gpu.getShaderProgram(resources.loadShaderProgram("s/p.ini"));
    const CMesh* mesh = gpu.getMesh(resources.loadMesh("m/tri.obj"));
    const CTexture* texture = gpu.getTexture(resources.loadImage("i/one.png", 3));
    ASSERT_NE(program, nullptr);
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(labelOf(GL_PROGRAM, program->getId()), "s/p.ini");
    EXPECT_EQ(labelOf(GL_VERTEX_ARRAY, mesh->getVertexArray()->getId()), "m/tri.obj");
    // A mesh owns several GL objects. The vertex array carries the bare file name, and the
    // position buffer adds its role so that the two can be told apart.
    EXPECT_EQ(labelOf(GL_BUFFER, mesh->getPositionBuffer()->getId()), "m/tri.obj positions");
    EXPECT_EQ(labelOf(GL_TEXTURE, texture->getId()), "i/one.png");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    resources.removeResourceListener(&gpu);
#endif
}

TEST_F(CGraphicsResourceManagerTest, DefaultBaseTextureDrawsAsMagenta)
{
    const ResourceId program =
        addProgram(m_resources->addText(VertexSource), m_resources->addText(SamplingFragmentSource));
    // Two triangles, 0-1-2 and 0-2-3, fill the clip square. The texture coordinates run well
    // outside 0 to 1, from -0.7 to 3.2 and from 0 to 5.5, so the colour has to hold however far a
    // surface repeats its texture.
    const ResourceId quad =
        m_resources->addMesh({-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0}, {0, 1, 2, 0, 2, 3}, {},
                             {-0.7f, 0, 3.2f, 0, 3.2f, 5.5f, -0.7f, 5.5f}, EPrimitiveType::Triangles);
    CShaderProgram* shader = m_gpu->getShaderProgram(program);
    ASSERT_NE(shader, nullptr);
    m_gpu->getDefaultBaseTexture()->bind(0);
    ASSERT_TRUE(shader->setUniform(UniformDiffuseTexture, 0));
    // Goes through the manager's own state cache. A direct glUseProgram would leave the cache with
    // an outdated idea of the current program.
    m_gpu->getGlState().useProgram(*shader);
    m_gpu->getMesh(quad)->draw();
    const std::vector<std::uint8_t> pixels = readPixelsRgba(0, 0, 64, 64);
    int wrong = 0;
    // Steps over four bytes a pixel and compares red, green and blue, leaving alpha out. The
    // misses are summed so that a wrong colour gives one failure and not up to 4096, one for each
    // of the 64 x 64 pixels.
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        wrong += (pixels[i] != 238 || pixels[i + 1] != 18 || pixels[i + 2] != 137) ? 1 : 0;
    EXPECT_EQ(wrong, 0) << "first pixel " << int(pixels[0]) << "," << int(pixels[1]) << "," << int(pixels[2]);
}

TEST_F(CGraphicsResourceManagerTest, DefaultTexturesHoldTheirStandInValues)
{
    struct Case
    {
        const char* name;
        CTexture* texture;
        GLenum format;
        std::vector<std::uint8_t> pixel;
    };
    // The normal (128, 128, 255) unpacks to about (0, 0, 1), since 128 / 255 * 2 - 1 is roughly
    // 0.004: a surface without bumps. The length of each expected pixel matches its format, three
    // bytes for GL_RGB and one for GL_RED.
    const Case cases[] = {
        {"base", m_gpu->getDefaultBaseTexture(), GL_RGB, {238, 18, 137}},
        {"normal", m_gpu->getDefaultNormalTexture(), GL_RGB, {128, 128, 255}},
        {"specular", m_gpu->getDefaultSpecularTexture(), GL_RED, {0}},
        {"glow", m_gpu->getDefaultGlowTexture(), GL_RED, {0}},
        {"alpha", m_gpu->getDefaultAlphaTexture(), GL_RED, {255}},
    };
    // Lets GL write rows without padding, as the buffers below have room for a single pixel of one
    // or three bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (const Case& c : cases)
    {
        ASSERT_NE(c.texture, nullptr) << c.name;
        EXPECT_TRUE(c.texture->isValid()) << c.name;
        EXPECT_EQ(c.texture->getWidth(), 1) << c.name;
        std::vector<std::uint8_t> pixel(c.pixel.size());
        glBindTexture(GL_TEXTURE_2D, c.texture->getId());
        glGetTexImage(GL_TEXTURE_2D, 0, c.format, GL_UNSIGNED_BYTE, pixel.data());
        EXPECT_EQ(pixel, c.pixel) << c.name;
    }
}

TEST_F(CGraphicsResourceManagerTest, DestructionReleasesEveryGlName)
{
    const ResourceId vertexText = m_resources->addText(VertexSource);
    const ResourceId fragmentText = m_resources->addText(SamplingFragmentSource);
    const ResourceId program = addProgram(vertexText, fragmentText);
    const ResourceId image = m_resources->addImage(std::vector<std::uint8_t>(16 * 3, 7), 4, 4, 3);
    const ResourceId mesh =
        m_resources->addMesh({0, 0, 0, 1, 0, 0, 0, 1, 0}, {}, {}, {}, EPrimitiveType::Triangles);
    m_resources->addMaterial(image, InvalidResourceId, InvalidResourceId, InvalidResourceId,
                             InvalidResourceId);

    // The names are copied out while the objects still exist, because the pointers given by the
    // lookups end with the manager. Two of the default textures are included, since the manager
    // owns those as well.
    const std::vector<GLuint> textures = {m_gpu->getTexture(image)->getId(),
                                          m_gpu->getDefaultBaseTexture()->getId(),
                                          m_gpu->getDefaultAlphaTexture()->getId()};
    const GLuint programName = m_gpu->getShaderProgram(program)->getId();
    const std::vector<GLuint> shaders = {m_gpu->getVertexShader(vertexText)->getId(),
                                         m_gpu->getFragmentShader(fragmentText)->getId()};
    const GLuint buffer = m_gpu->getMesh(mesh)->getPositionBuffer()->getId();
    const GLuint vertexArray = m_gpu->getMesh(mesh)->getVertexArray()->getId();

    // GL keeps a deleted shader alive as long as a program has it attached. The shader checks
    // below therefore hold only if the program is released too.
    m_gpu.reset();
    for (GLuint texture : textures)
        EXPECT_FALSE(glIsTexture(texture));
    EXPECT_FALSE(glIsProgram(programName));
    for (GLuint shader : shaders)
        EXPECT_FALSE(glIsShader(shader));
    EXPECT_FALSE(glIsBuffer(buffer));
    EXPECT_FALSE(glIsVertexArray(vertexArray));

    // Unregistered: later records reach no dead listener.
    m_resources->addImage(std::vector<std::uint8_t>(3, 1), 1, 1, 3);
}

TEST_F(CGraphicsResourceManagerTest, OutlivingItsResourceManagerIsSafe)
{
    auto second = std::make_unique<CResourceManager>();
    second->addResourceListener(m_gpu.get());
    // The second registration must not lead to a double entry, or to a second detach that works on
    // a manager already forgotten.
    second->addResourceListener(m_gpu.get()); // attached once, told twice
    const ResourceId id = second->addImage(std::vector<std::uint8_t>(3, 1), 1, 1, 3);
    EXPECT_NE(m_gpu->getTexture(id), nullptr);
    second.reset(); // tells the GPU manager onDetach
    // The reverse of the order in TearDown: here the resource manager goes first and the GPU
    // manager must drop its pointer to it. TearDown later finds both pointers empty.
    m_resources.reset();
    m_gpu.reset(); // must not call back either dead manager
}
} // namespace

} // namespace halvorn
