/*
 * Tests a cache that stands between the renderer and GL and passes a setting on only when it
 * differs from the last one sent. Two kinds of evidence are combined: rasterInGl reads back what
 * GL really holds, and call counters show how many GL calls it took to get there. A counter sees
 * just the calls made while it exists, so a test first brings the cache to a known state and
 * creates its counters after that. The last tests cover the named passes that nest on the cache
 * and that label the driver's error messages.
 */
#include "halvorn/graphics/gl/CGlState.h"

#include "halvorn/graphics/gl/CShaderProgram.h"
#include "support/CLogCapture.h"
#include "support/GlCallCounter.h"
#include "support/GlTestContext.h"

#include <epoxy/gl.h>

#include <string>
#include <vector>

namespace halvorn
{

namespace
{
class CGlStateTest : public GlTest
{
};

// GL's own record of what the state cache sets.
RasterState rasterInGl()
{
    RasterState state;
    GLint value = 0;
    GLboolean flag = GL_FALSE;
    state.depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    state.depthFunc = static_cast<GLenum>(value);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &flag);
    state.depthWrite = flag == GL_TRUE;
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    // GL remembers which face to cull even while culling is off, so the switch is asked first and
    // the remembered face counts only when it is on.
    state.cull = glIsEnabled(GL_CULL_FACE) != GL_TRUE ? ECullMode::None
                 : value == GL_FRONT                  ? ECullMode::Front
                                                      : ECullMode::Back;
    glGetIntegerv(GL_FRONT_FACE, &value);
    state.frontFace = static_cast<GLenum>(value);
    state.blend = glIsEnabled(GL_BLEND) == GL_TRUE;
    glGetIntegerv(GL_BLEND_SRC_RGB, &value);
    // With blending off GL may still hold the function of an earlier state, for instance GL_ONE,
    // GL_ONE after additive drawing. The neutral pair GL_ONE, GL_ZERO is reported instead, so that
    // such leftovers do not make two equal states compare as different.
    state.blendSource = state.blend ? static_cast<GLenum>(value) : GL_ONE;
    glGetIntegerv(GL_BLEND_DST_RGB, &value);
    state.blendDestination = state.blend ? static_cast<GLenum>(value) : GL_ZERO;
    state.scissorTest = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    // Room for two values, because a context may report the front and the back mode separately and
    // would write past a single integer.
    GLint modes[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    state.polygonMode = modes[0] == GL_LINE ? EPolygonMode::Line : EPolygonMode::Fill;
    return state;
}

// Every call through which the cache sets raster state.
struct RasterCalls
{
    GlCallCounter<&epoxy_glEnable> enables;
    GlCallCounter<&epoxy_glDisable> disables;
    GlCallCounter<&epoxy_glDepthFunc> depthFuncs;
    GlCallCounter<&epoxy_glDepthMask> depthMasks;
    GlCallCounter<&epoxy_glCullFace> cullFaces;
    GlCallCounter<&epoxy_glFrontFace> frontFaces;
    GlCallCounter<&epoxy_glBlendFunc> blendFuncs;
    GlCallCounter<&epoxy_glPolygonMode> polygonModes;

    // The sum tells how many calls were made but not which ones, so the tests pair it with a
    // comparison against rasterInGl.
    int count() const
    {
        return enables.count() + disables.count() + depthFuncs.count() + depthMasks.count() +
               cullFaces.count() + frontFaces.count() + blendFuncs.count() + polygonModes.count();
    }
};

constexpr const char* VertexSource = "#version 430 core\nvoid main() { gl_Position = vec4(0.0); }\n";
constexpr const char* FragmentSource = "#version 430 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
} // namespace

TEST_F(CGlStateTest, FirstSettingReachesGlWhateverItHeldBefore)
{
    // What a foreign piece of code may have left before the cache existed.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_GREATER);
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glFrontFace(GL_CW);
    glEnable(GL_BLEND);
    glEnable(GL_SCISSOR_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glViewport(1, 2, 3, 4);
    glClearColor(0.5f, 0.5f, 0.5f, 0.5f);

    // The cache starts out after the foreign calls and cannot know what they left. Its first
    // settings must therefore be sent even where they equal GL's defaults, or the values above
    // would stay in force.
    CGlState state;
    state.setRaster(ScreenPassRaster);
    state.setViewport(0, 0, 64, 64);
    state.setClearColor(glm::vec4(0.0f));
    EXPECT_TRUE(rasterInGl() == ScreenPassRaster);
    // Culling and blending were off in the first value; their face and function are GL's
    // all the same.
    state.setRaster(SolidGeometryRaster.withBlend(GL_ONE, GL_ZERO));
    // Blending is on in this state, so rasterInGl reads the real function from GL and does not
    // fill in the neutral pair.
    EXPECT_TRUE(rasterInGl() == SolidGeometryRaster.withBlend(GL_ONE, GL_ZERO));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[3], 64);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0], 0.0f);
}

TEST_F(CGlStateTest, EachValueReachesGlOnlyWhenItChanges)
{
    CGlState state;
    // The first setting sends everything, so it is made before any counting to give the cases a
    // known starting point.
    state.setRaster(ScreenPassRaster);
    struct Case
    {
        const char* name;
        RasterState state;
        int calls;
    };
    // Each case changes one value of the one before it.
    const Case cases[] = {
        {"depth test", ScreenPassRaster.withDepth(GL_LESS, true), 1},
        {"depth function", ScreenPassRaster.withDepth(GL_GREATER, true), 1},
        {"depth writes", ScreenPassRaster.withDepth(GL_GREATER, false), 1},
        {"culling, back faces as GL starts",
         ScreenPassRaster.withDepth(GL_GREATER, false).withCull(ECullMode::Back), 1},
        {"front faces culled", ScreenPassRaster.withDepth(GL_GREATER, false).withCull(ECullMode::Front), 1},
        {"additive blending",
         ScreenPassRaster.withDepth(GL_GREATER, false).withCull(ECullMode::Front).withBlend(GL_ONE, GL_ONE),
         2},
        {"scissor test",
         ScreenPassRaster.withDepth(GL_GREATER, false)
             .withCull(ECullMode::Front)
             .withBlend(GL_ONE, GL_ONE)
             .withScissor(true),
         1},
        {"lines",
         ScreenPassRaster.withDepth(GL_GREATER, false)
             .withCull(ECullMode::Front)
             .withBlend(GL_ONE, GL_ONE)
             .withScissor(true)
             .withPolygonMode(EPolygonMode::Line),
         1},
        {"everything back at once", ScreenPassRaster, 7},
    };
    // The counters are new in each round and so start at zero. Additive blending takes two calls,
    // the switch and the function. The last case takes seven: the switches for depth test,
    // culling, blending and scissor go off, and the depth function, depth writes and polygon mode
    // are set back. The cull face and blend function are not sent, as they have no effect while
    // switched off.
    for (const Case& c : cases)
    {
        RasterCalls calls;
        state.setRaster(c.state);
        EXPECT_EQ(calls.count(), c.calls) << c.name;
        EXPECT_TRUE(rasterInGl() == c.state) << c.name;
        state.setRaster(c.state);
        EXPECT_EQ(calls.count(), c.calls) << c.name << ": the same state again calls nothing";
    }

    GlCallCounter<&epoxy_glViewport> viewports;
    GlCallCounter<&epoxy_glScissor> scissors;
    GlCallCounter<&epoxy_glClearColor> clearColors;
    // Six settings but three calls: the first round sends one each, and the second repeats the
    // same values.
    for (int repeat = 0; repeat < 2; ++repeat)
    {
        state.setViewport(0, 0, 32, 16);
        state.setScissor(1, 1, 8, 8);
        state.setClearColor(glm::vec4(0.25f));
    }
    EXPECT_EQ(viewports.count() + scissors.count() + clearColors.count(), 3);
}

// Going to a state without culling and blending must not make the cache forget the face and
// function it last sent. GL still holds them, so coming back needs just the two switches and
// neither glCullFace nor glBlendFunc.
TEST_F(CGlStateTest, CullFaceAndBlendFunctionOutliveTheirSwitchesBeingOff)
{
    CGlState state;
    const RasterState culledBlended =
        ScreenPassRaster.withCull(ECullMode::Front).withBlend(GL_SRC_ALPHA, GL_ONE);
    state.setRaster(culledBlended);
    GlCallCounter<&epoxy_glCullFace> cullFaces;
    GlCallCounter<&epoxy_glBlendFunc> blendFuncs;
    state.setRaster(ScreenPassRaster);
    state.setRaster(culledBlended);
    EXPECT_EQ(cullFaces.count(), 0);
    EXPECT_EQ(blendFuncs.count(), 0);
    EXPECT_TRUE(rasterInGl() == culledBlended);
}

TEST_F(CGlStateTest, InvalidateMakesEveryValueReachGlAgain)
{
    CGlState state;
    state.setRaster(SolidGeometryRaster);
    state.setViewport(0, 0, 64, 64);
    // Foreign code changes GL behind the cache's back, then says so.
    glDisable(GL_DEPTH_TEST);
    glViewport(0, 0, 1, 1);
    // Without this the cache would take the two settings below for repeats of the ones above and
    // skip them, leaving the depth test off and the viewport at 1 x 1.
    state.invalidate();
    state.setRaster(SolidGeometryRaster);
    state.setViewport(0, 0, 64, 64);
    EXPECT_TRUE(rasterInGl() == SolidGeometryRaster);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 64);
}

TEST_F(CGlStateTest, SwitchesProgramsOnlyWhenAnotherIsCurrent)
{
    const CVertexShader vertex(VertexSource);
    const CFragmentShader fragment(FragmentSource);
    const CShaderProgram first(&vertex, nullptr, nullptr, nullptr, &fragment);
    const CShaderProgram second(&vertex, nullptr, nullptr, nullptr, &fragment);
    ASSERT_TRUE(first.isLinked() && second.isLinked());
    CGlState state;
    GlCallCounter<&epoxy_glUseProgram> switches;
    state.useProgram(first);
    state.useProgram(first);
    EXPECT_EQ(switches.count(), 1);
    // Going to the second program and back adds two switches to the one already made. Dropping the
    // program adds a fourth, and dropping it again adds none.
    state.useProgram(second);
    state.useProgram(first);
    EXPECT_EQ(switches.count(), 3);
    EXPECT_EQ(state.getProgram(), first.getId());
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, static_cast<GLint>(first.getId()));
    state.useNoProgram();
    state.useNoProgram();
    EXPECT_EQ(switches.count(), 4);
}

TEST_F(CGlStateTest, PassesNestAndTheInnermostIsCurrent)
{
    CGlState state;
    EXPECT_STREQ(state.getPass(), "no pass");
    {
        // A pass lasts as long as its object, and its end brings back the name of the one around
        // it. The object needs a name of its own, since an unnamed temporary would end the pass
        // within the same statement.
        const CGlPass light(state, "point light");
        {
            const CGlPass shadow(state, "shadow cube");
            EXPECT_STREQ(state.getPass(), "shadow cube");
        }
        EXPECT_STREQ(state.getPass(), "point light");
    }
    EXPECT_STREQ(state.getPass(), "no pass");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "debug groups pushed and popped in pairs";
}

TEST_F(CGlStateTest, DriverErrorIsLoggedOnceWithThePassThatCausedIt)
{
#ifdef NDEBUG
    GTEST_SKIP() << "driver messages are logged in debug builds only";
#else
    CGlState state;
    CLogCapture log;
    {
        const CGlPass pass(state, "broken pass");
        for (int repeat = 0; repeat < 3; ++repeat)
        {
            glEnable(0x7fff); // no such capability
        }
    }
    // Takes the error raised on purpose off GL's flag, so that it does not turn up in a later
    // check.
    glGetError();
    std::vector<std::string> lines;
    for (const std::string& line : log.m_lines)
    {
        // Searching backwards from position 0 can match only at the start, so this keeps the lines
        // that begin with the prefix.
        if (line.rfind("[gl] ", 0) == 0)
        {
            lines.push_back(line);
        }
    }
    ASSERT_EQ(lines.size(), 1u) << "each distinct message once";
    EXPECT_NE(lines[0].find("in pass \"broken pass\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("GL_INVALID_ENUM"), std::string::npos) << lines[0];
#endif
}

} // namespace halvorn
