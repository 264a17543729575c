// A shader program whose source changed is built again; a change that does not compile
// or link leaves the program built last drawing, and says where the error is.

#include "halvorn/graphics/gl/CShaderProgram.h"
#include "support/CLogCapture.h"
#include "support/ResourceChainGlTest.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace halvorn
{

namespace
{
namespace fs = std::filesystem;

constexpr const char* Vertex = "#version 430 core\nlayout(location = 0) in vec3 position;\n"
                               "void main() { gl_Position = vec4(position, 1.0); }\n";
constexpr const char* Red =
    "#version 430 core\nout vec4 colour;\nvoid main() { colour = vec4(1, 0, 0, 1); }\n";
constexpr const char* Green =
    "#version 430 core\nout vec4 colour;\nvoid main() { colour = vec4(0, 1, 0, 1); }\n";
constexpr const char* Broken = "#version 430 core\nout vec4 colour;\n\nvoid main() { colour = nothing; }\n";
// Compiles, but reads an input the vertex stage does not write: it fails to link.
constexpr const char* Unlinkable = "#version 430 core\nin vec3 never_written;\nout vec4 colour;\n"
                                   "void main() { colour = vec4(never_written, 1); }\n";

// Each test gets its own program, built from files in a temporary folder that it can overwrite.
// All three files must be written before loadShaderProgram, which starts from p.ini and follows
// the paths in it.
class ShaderProgramReloadGlTest : public ResourceChainGlTest
{
protected:
    void SetUp() override
    {
        ResourceChainGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        m_folder = ::testing::TempDir() + "/reload_" + std::to_string(::getpid());
        fs::create_directories(m_folder);
        write("p.vert", Vertex);
        write("p.frag", Red);
        write("p.ini", "[vertex]\nfile=" + path("p.vert") + "\n[fragment]\nfile=" + path("p.frag") + "\n");
        m_program = m_resources->loadShaderProgram(path("p.ini"));
        ASSERT_NE(m_gpu->getShaderProgram(m_program), nullptr);
    }
    void TearDown() override
    {
        fs::remove_all(m_folder);
        ResourceChainGlTest::TearDown();
    }

    std::string path(const std::string& name) const { return m_folder + "/" + name; }
    // Replaces the file's old text. The temporary stream closes at the end of the statement, so
    // the new text is in the file before reloadFile reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(path(name)) << text; }

    std::string m_folder;
    ResourceId m_program = InvalidResourceId;
};

TEST_F(ShaderProgramReloadGlTest, AChangeThatFailsKeepsTheLastGoodProgramUntilOneBuilds)
{
    // Kept to tell by address whether the program was replaced. It is dereferenced only while the
    // reloads fail, and merely compared once one has succeeded.
    CShaderProgram* red = m_gpu->getShaderProgram(m_program);
    CLogCapture log;

    write("p.frag", Broken);
    // True even though the new text does not compile, so the result does not tell whether the
    // build worked; the program and the log do.
    EXPECT_TRUE(m_resources->reloadFile(path("p.frag")));
    EXPECT_EQ(m_gpu->getShaderProgram(m_program), red);
    EXPECT_TRUE(red->isLinked());
    ASSERT_FALSE(log.m_lines.empty());
    EXPECT_NE(log.m_lines.back().find(path("p.frag") + ":4: error"), std::string::npos) << log.m_lines.back();

    write("p.frag", Unlinkable);
    EXPECT_TRUE(m_resources->reloadFile(path("p.frag")));
    EXPECT_EQ(m_gpu->getShaderProgram(m_program), red);
    EXPECT_NE(log.m_lines.back().find("does not link"), std::string::npos) << log.m_lines.back();
    // Each stage compiles by itself here, so the message names the program's p.ini, where the
    // compile error above named p.frag and a line.
    EXPECT_NE(log.m_lines.back().find(path("p.ini")), std::string::npos) << log.m_lines.back();

    write("p.frag", Green);
    // Two failures in a row must not stop a later good source from being built.
    EXPECT_TRUE(m_resources->reloadFile(path("p.frag")));
    CShaderProgram* green = m_gpu->getShaderProgram(m_program);
    ASSERT_NE(green, nullptr);
    // A successful reload puts another object in place under the same id, so code that holds the
    // pointer across a reload has to fetch it again.
    EXPECT_NE(green, red);
    EXPECT_TRUE(green->isLinked());
    // Later programs naming the same source get the new stage.
    EXPECT_NE(m_gpu->getFragmentShader(m_resources->loadText(path("p.frag"))), nullptr);
}
} // namespace

} // namespace halvorn
