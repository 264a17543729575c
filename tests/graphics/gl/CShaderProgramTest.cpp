/*
 * Links programs from compiled shader stages and checks the link result, the uniform setters, the
 * cache of uniform locations and the ownership of the GL name. The fixture compiles its shaders
 * before each test and lends them to the programs as plain pointers, in the order vertex,
 * tessellation control, tessellation evaluation, geometry, fragment, with null for a stage that is
 * left out. Call counters on single epoxy entry points show which GL calls a step makes, so where
 * a counter is created or reset decides what it sees.
 */
#include "halvorn/graphics/gl/CShaderProgram.h"

#include "halvorn/graphics/gl/CMesh.h"
#include "halvorn/graphics/gl/UniformNames.h"
#include "support/GlCallCounter.h"
#include "support/GlTestContext.h"

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <vector>

namespace halvorn
{

namespace
{
constexpr const char* VertexSource = R"(#version 430 core
layout(location = 0) in vec3 position;
uniform mat4 model;
void main() { gl_Position = model * vec4(position, 1.0); }
)";
// Both uniforms feed the output, which keeps them active after linking; GL may drop a uniform that
// has no effect, and its setter would then find no location.
constexpr const char* ColourFragmentSource = R"(#version 430 core
uniform vec4 light_color;
uniform float light_intensity;
out vec4 colour;
void main() { colour = light_color * light_intensity; }
)";
// Compiles, but a program without an entry point does not link.
constexpr const char* NoMainFragmentSource = R"(#version 430 core
out vec4 colour;
void shade() { colour = vec4(1.0); }
)";
// Has no uniforms at all, so a program linked with it has no location for "model"; the lookup test
// needs that miss.
constexpr const char* PlainVertexSource = R"(#version 430 core
layout(location = 0) in vec3 position;
void main() { gl_Position = vec4(position, 1.0); }
)";

class CShaderProgramTest : public GlTest
{
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // A skip or fatal failure inside GlTest::SetUp only leaves that function, so this override
        // has to look at the outcome itself before it makes GL calls.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_vertex = std::make_unique<CVertexShader>(VertexSource);
        m_plainVertex = std::make_unique<CVertexShader>(PlainVertexSource);
        m_fragment = std::make_unique<CFragmentShader>(ColourFragmentSource);
        m_noMain = std::make_unique<CFragmentShader>(NoMainFragmentSource);
        ASSERT_TRUE(m_vertex->isCompiled() && m_plainVertex->isCompiled());
        ASSERT_TRUE(m_fragment->isCompiled() && m_noMain->isCompiled());
    }
    void TearDown() override
    {
        // The fixture's members would be destroyed only after TearDown has returned, so the
        // shaders are released here, before the base class tears down its part. After a skipped
        // SetUp the pointers are null and reset does nothing.
        m_noMain.reset();
        m_fragment.reset();
        m_plainVertex.reset();
        m_vertex.reset();
        GlTest::TearDown();
    }

    std::unique_ptr<CVertexShader> m_vertex;
    std::unique_ptr<CVertexShader> m_plainVertex;
    std::unique_ptr<CFragmentShader> m_fragment;
    std::unique_ptr<CFragmentShader> m_noMain;
};

// Counts the shaders attached at the time of the call, so the expected 2 and 5 hold only while
// link leaves its stages attached.
GLint attachedShaders(GLuint program)
{
    GLint count = 0;
    glGetProgramiv(program, GL_ATTACHED_SHADERS, &count);
    return count;
}

TEST_F(CShaderProgramTest, LinksVertexAndFragmentAndDrawsWithItsUniforms)
{
    CShaderProgram program(m_vertex.get(), nullptr, nullptr, nullptr, m_fragment.get());
    ASSERT_TRUE(program.isLinked()) << program.getInfoLog();
    EXPECT_EQ(attachedShaders(program.getId()), 2);

    EXPECT_TRUE(program.setUniform(UniformModel, glm::mat4(1.0f)));
    EXPECT_TRUE(program.setUniform(UniformLightColor, glm::vec4(0.0f, 1.0f, 0.5f, 1.0f)));
    EXPECT_TRUE(program.setUniform(UniformLightIntensity, 0.8f));
    // Neither shader declares these names, so the setters must answer false, and without raising a
    // GL error, which the last check of this test would catch.
    EXPECT_FALSE(program.setUniform(UniformLightRadius, 1.0f));
    EXPECT_FALSE(program.setUniform(UniformLightPosition, glm::vec3(1.0f)));
    EXPECT_FALSE(program.setUniform(UniformLightPositionScreen, glm::vec2(1.0f)));
    EXPECT_FALSE(program.setUniform(UniformFogType, 2));

    // The values were set with no program current; they are the program's all the same.
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
    glUseProgram(program.getId());
    // The two triangles span -1 to 1 in x and y, so with the identity model matrix they cover the
    // whole viewport, including the pixel read back.
    const CMesh quad({-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0}, {0, 1, 2, 0, 2, 3}, {}, {},
                     EPrimitiveType::Triangles);
    quad.draw();
    const std::vector<std::uint8_t> pixel = readPixelsRgba(10, 50, 1, 1);
    // The colour (0, 1, 0.5) times the intensity 0.8 gives (0, 0.8, 0.4), which is 0, 204 and 102
    // in 8 bits; blue may be off by one through rounding.
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 204);
    EXPECT_NEAR(pixel[2], 102, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CShaderProgramTest, RefusesMissingOrUncompiledStagesBeforeAnyGlCall)
{
    const CGeometryShader uncompiled("#version 430 core\nthis is not glsl\n");
    const CFragmentShader badFragment("#version 430 core\nnot glsl either\n");
    ASSERT_FALSE(uncompiled.isCompiled());
    // Created after the shaders and before the loop, so a final count of zero covers all the cases
    // together.
    GlCallCounter<&epoxy_glCreateProgram> creates;
    struct Case
    {
        const char* name;
        const CVertexShader* vertex;
        const CGeometryShader* geometry;
        const CFragmentShader* fragment;
    };
    // The last case has a good vertex and fragment stage: a null geometry stage is merely left
    // out, but one that is given and did not compile is reason enough to refuse.
    const Case cases[] = {
        {"no fragment", m_vertex.get(), nullptr, nullptr},
        {"no vertex", nullptr, nullptr, m_fragment.get()},
        {"uncompiled fragment", m_vertex.get(), nullptr, &badFragment},
        {"uncompiled geometry", m_vertex.get(), &uncompiled, m_fragment.get()},
    };
    for (const Case& c : cases)
    {
        const CShaderProgram program(c.vertex, nullptr, nullptr, c.geometry, c.fragment);
        EXPECT_FALSE(program.isLinked()) << c.name;
        EXPECT_EQ(program.getId(), 0u) << c.name;
    }
    EXPECT_EQ(creates.count(), 0);
}

TEST_F(CShaderProgramTest, LinkFailureKeepsTheLogAndTheEarlierProgram)
{
    CShaderProgram failed(m_vertex.get(), nullptr, nullptr, nullptr, m_noMain.get());
    EXPECT_FALSE(failed.isLinked());
    EXPECT_EQ(failed.getId(), 0u);
    EXPECT_FALSE(failed.getInfoLog().empty());
    // Without a program the setter must return false before it reaches GL, since the next check
    // allows no error.
    EXPECT_FALSE(failed.setUniform(UniformModel, glm::mat4(1.0f)));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    CShaderProgram program(m_vertex.get(), nullptr, nullptr, nullptr, m_fragment.get());
    const GLuint linked = program.getId();
    // A failed relink leaves the earlier program in place, with the same name and working
    // uniforms. Only the log belongs to the failed attempt, so isLinked does not tell how the last
    // link went; the return value does.
    EXPECT_FALSE(program.link(m_vertex.get(), nullptr, nullptr, nullptr, m_noMain.get()));
    EXPECT_TRUE(program.isLinked());
    EXPECT_EQ(program.getId(), linked);
    EXPECT_TRUE(glIsProgram(linked));
    EXPECT_FALSE(program.getInfoLog().empty());
    EXPECT_TRUE(program.setUniform(UniformModel, glm::mat4(1.0f)));
}

TEST_F(CShaderProgramTest, AsksGlForEachNameOnceUntilTheNextLink)
{
    CShaderProgram program(m_plainVertex.get(), nullptr, nullptr, nullptr, m_fragment.get());
    ASSERT_TRUE(program.isLinked());
    GlCallCounter<&epoxy_glGetUniformLocation> lookups;
    EXPECT_FALSE(program.setUniform(UniformModel, glm::mat4(1.0f)));
    EXPECT_FALSE(program.setUniform(UniformModel, glm::mat4(2.0f)));
    EXPECT_TRUE(program.setUniform(UniformLightIntensity, 1.0f));
    EXPECT_TRUE(program.setUniform(UniformLightIntensity, 0.5f));
    // Four calls with two names make two lookups: a name that was not found is remembered just
    // like one that was.
    EXPECT_EQ(lookups.count(), 2);

    // Relinked with a vertex stage that does use "model": the miss is asked again.
    ASSERT_TRUE(program.link(m_vertex.get(), nullptr, nullptr, nullptr, m_fragment.get()));
    // Reset after the relink, so that only lookups caused by the setters count. Locations belong
    // to one linked program, so the cached ones must not outlive it.
    lookups.reset();
    EXPECT_TRUE(program.setUniform(UniformModel, glm::mat4(1.0f)));
    EXPECT_TRUE(program.setUniform(UniformModel, glm::mat4(1.0f)));
    EXPECT_EQ(lookups.count(), 1);
}

TEST_F(CShaderProgramTest, SettingUniformsNeverChangesTheCurrentProgram)
{
    CShaderProgram first(m_vertex.get(), nullptr, nullptr, nullptr, m_fragment.get());
    CShaderProgram second(m_vertex.get(), nullptr, nullptr, nullptr, m_fragment.get());
    glUseProgram(first.getId());
    // Starts after the switch to the first program, so any call counted here comes from the
    // setters of the second, including the one whose name is missing.
    GlCallCounter<&epoxy_glUseProgram> switches;
    EXPECT_TRUE(second.setUniform(UniformLightIntensity, 1.0f));
    EXPECT_TRUE(second.setUniform(UniformModel, glm::mat4(1.0f)));
    EXPECT_FALSE(second.setUniform(UniformFogType, 1));
    EXPECT_EQ(switches.count(), 0);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, static_cast<GLint>(first.getId()));
    // GL only marks a program for deletion while it is current; with none current, both are really
    // deleted at the end of the scope.
    glUseProgram(0);
}

TEST_F(CShaderProgramTest, MovesItsProgramAndDeletesItOnce)
{
    CShaderProgram program(m_vertex.get(), nullptr, nullptr, nullptr, m_fragment.get());
    const GLuint name = program.getId();
    ASSERT_TRUE(program.setUniform(UniformModel, glm::mat4(1.0f)));
    CShaderProgram moved(std::move(program));
    EXPECT_EQ(moved.getId(), name);
    EXPECT_TRUE(moved.isLinked());
    // The destructor of the moved-from object still runs, so it must hold no name, or the program
    // would be deleted under its new owner.
    EXPECT_FALSE(program.isLinked());
    EXPECT_EQ(program.getId(), 0u);
    // The cached names moved along: the view keys still point at live strings.
    EXPECT_TRUE(moved.setUniform(UniformModel, glm::mat4(2.0f)));

    CShaderProgram other(m_plainVertex.get(), nullptr, nullptr, nullptr, m_fragment.get());
    const GLuint otherName = other.getId();
    other = std::move(moved);
    EXPECT_FALSE(glIsProgram(otherName)) << "the program assigned over is deleted";
    EXPECT_EQ(other.getId(), name);
    {
        // The inner block ends the life of the new owner while the counter is still watching; the
        // emptied source lives on until the end of the test. The outer block retires this counter
        // before the next one takes the same entry point.
        GlCallCounter<&epoxy_glDeleteProgram> deletes;
        {
            CShaderProgram gone(std::move(other));
        }
        EXPECT_EQ(deletes.count(), 1);
    }
    EXPECT_FALSE(glIsProgram(name));
    GlCallCounter<&epoxy_glDeleteProgram> deletes;
    {
        // The source was emptied by the first move, so this moves an empty program into another
        // and destroys the result.
        CShaderProgram empty(std::move(program));
    }
    EXPECT_EQ(deletes.count(), 0) << "an empty program deletes nothing";
}

TEST_F(CShaderProgramTest, AttachesEveryGivenStage)
{
    const CVertexShader vertex(PlainVertexSource);
    const CTessControlShader control(R"(#version 430 core
layout(vertices = 3) out;
void main() {
    gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;
    gl_TessLevelOuter[0] = gl_TessLevelOuter[1] = gl_TessLevelOuter[2] = 1.0;
    gl_TessLevelInner[0] = 1.0;
})");
    const CTessEvaluationShader evaluation(R"(#version 430 core
layout(triangles) in;
void main() {
    gl_Position = gl_TessCoord.x * gl_in[0].gl_Position + gl_TessCoord.y * gl_in[1].gl_Position
                + gl_TessCoord.z * gl_in[2].gl_Position;
})");
    const CGeometryShader geometry(R"(#version 430 core
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
void main() { for (int i = 0; i < 3; ++i) { gl_Position = gl_in[i].gl_Position; EmitVertex(); } }
)");
    ASSERT_TRUE(control.isCompiled() && evaluation.isCompiled() && geometry.isCompiled());
    // The stages have to fit together to link: the control stage puts out patches of 3 vertices,
    // the evaluation stage reads gl_in[0] to gl_in[2] and produces triangles, and the geometry
    // stage takes triangles in.
    const CShaderProgram program(&vertex, &control, &evaluation, &geometry, m_fragment.get());
    ASSERT_TRUE(program.isLinked()) << program.getInfoLog();
    EXPECT_EQ(attachedShaders(program.getId()), 5);
}
} // namespace

} // namespace halvorn
