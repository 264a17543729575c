/*
 * Compiles small GLSL sources through the stage classes and checks what is accepted, what the info
 * log holds and when the GL name changes or is deleted. A successful compile replaces the shader
 * and clears the log, while a failed one changes the log alone. Some checks search the driver's
 * message text, so they depend on its wording.
 */
#include "halvorn/graphics/gl/CShader.h"

#include "halvorn/resource/ShaderDefines.h"

#include "support/GlTestContext.h"

#include <epoxy/gl.h>

namespace halvorn
{

namespace
{
class CShaderTest : public GlTest
{
};

constexpr const char* GoodFragment = "#version 430 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
// The compiler names the unknown identifier in its message, and the first test searches the log
// for that word.
constexpr const char* BrokenFragment = "#version 430 core\nout vec4 c;\nvoid main() { c = undeclared; }\n";

TEST_F(CShaderTest, FailedCompileKeepsItsLogAndTheEarlierShader)
{
    CFragmentShader shader(BrokenFragment);
    EXPECT_FALSE(shader.isCompiled());
    EXPECT_EQ(shader.getId(), 0u);
    EXPECT_NE(shader.getInfoLog().find("undeclared"), std::string::npos) << shader.getInfoLog();

    ASSERT_TRUE(shader.compile(GoodFragment));
    EXPECT_TRUE(shader.getInfoLog().empty());
    const GLuint good = shader.getId();
    GLint type = 0;
    glGetShaderiv(good, GL_SHADER_TYPE, &type);
    EXPECT_EQ(type, GL_FRAGMENT_SHADER);

    EXPECT_FALSE(shader.compile(BrokenFragment));
    // isCompiled speaks of the shader still held, not of the last attempt; a caller learns of this
    // failure from the return value of compile.
    EXPECT_TRUE(shader.isCompiled());
    EXPECT_EQ(shader.getId(), good);
    EXPECT_FALSE(shader.getInfoLog().empty());
}

TEST_F(CShaderTest, DefinedNamesReachTheSourceAndKeepTheLineOfAnError)
{
    // The error stands on line 5 of the file; the driver must say so with names defined too.
    const std::string broken =
        "#version 430 core\nout vec4 c;\n#ifndef SKIP\n\nvoid main() { c = undeclared; }\n"
        "#else\nvoid main() { c = vec4(1.0); }\n#endif\n";
    const CFragmentShader plain(broken);
    EXPECT_NE(plain.getInfoLog().find("0:5("), std::string::npos) << plain.getInfoLog();
    const CFragmentShader other(insertDefines(broken, {"OTHER"}));
    EXPECT_NE(other.getInfoLog().find("0:5("), std::string::npos) << other.getInfoLog();
    // With SKIP defined the preprocessor drops the faulty main and keeps the one after #else, so
    // success proves that the names reached the compiler.
    const CFragmentShader skipping(insertDefines(broken, {"OTHER", "SKIP"}));
    EXPECT_TRUE(skipping.isCompiled()) << skipping.getInfoLog();
}

TEST_F(CShaderTest, RecompileReplacesAndDestructionDeletesTheShader)
{
    GLuint first = 0, second = 0;
    {
        CFragmentShader shader(GoodFragment);
        first = shader.getId();
        ASSERT_TRUE(shader.compile(GoodFragment));
        second = shader.getId();
        // GL does not hand out a name still in use, so the names are sure to differ only if the
        // new shader is created before the old one is deleted.
        EXPECT_NE(first, second);
        EXPECT_FALSE(glIsShader(first));
        EXPECT_TRUE(glIsShader(second));
    }
    EXPECT_FALSE(glIsShader(second));
}

TEST_F(CShaderTest, EachStageCompilesAsItsOwnType)
{
    const CVertexShader vertex("#version 430 core\nvoid main() { gl_Position = vec4(0.0); }\n");
    const CGeometryShader geometry(
        "#version 430 core\nlayout(points) in;\nlayout(points, max_vertices = 1) out;\n"
        "void main() { EmitVertex(); }\n");
    const CTessControlShader control("#version 430 core\nlayout(vertices = 3) out;\nvoid main() {}\n");
    const CTessEvaluationShader evaluation("#version 430 core\nlayout(triangles) in;\nvoid main() {}\n");
    // discard belongs to the fragment stage only. The two sources differ: Mesa's shader
    // cache reports a compile of a source it has seen compile before as a success.
    const CVertexShader wrongStage("#version 430 core\n// vertex stage\nvoid main() { discard; }\n");
    // Shows that discard itself is accepted, so the failure of the vertex shader comes from its
    // stage.
    const CFragmentShader rightStage(
        "#version 430 core\nvoid main() { if (gl_FragCoord.x < 0.0) discard; }\n");
    EXPECT_TRUE(rightStage.isCompiled());
    EXPECT_TRUE(vertex.isCompiled());
    EXPECT_TRUE(geometry.isCompiled());
    EXPECT_TRUE(control.isCompiled());
    EXPECT_TRUE(evaluation.isCompiled());
    EXPECT_FALSE(wrongStage.isCompiled());
    GLint type = 0;
    glGetShaderiv(evaluation.getId(), GL_SHADER_TYPE, &type);
    EXPECT_EQ(type, GL_TESS_EVALUATION_SHADER);
}
} // namespace

} // namespace halvorn
