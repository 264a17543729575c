// The post-processing pass shaders, each drawn alone over the screen quad on inputs whose
// right answer is known, read back as floats from an RGBA32F target.

#include "halvorn/graphics/gl/CGraphicsResourceManager.h"
#include "halvorn/graphics/gl/CMesh.h"
#include "halvorn/graphics/gl/CShaderProgram.h"
#include "halvorn/resource/CResourceManager.h"
#include "support/GlTestContext.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace halvorn
{

namespace
{
// Side in texels of both the input textures and the target, so an input texel and an output pixel
// with the same x and y cover the same spot. The coordinates written into the tests below assume
// 64.
constexpr int Size = 64;
constexpr float ZNear = 0.01f;
constexpr float ZFar = 1000.0f;

// Window depth of a point at the given view depth, for the planes the fog pass assumes.
float depthAtDistance(float distance)
{
    // Depth is not linear in distance, so the tests name distances and convert them here. The near
    // plane 0.01 gives -1 and the far plane 1000 gives 1; a distance of 1 already gives about
    // 0.98. The distance must not be zero, as it is a divisor.
    const float ndc = (ZFar + ZNear - 2.0f * ZFar * ZNear / distance) / (ZFar - ZNear);
    // Moves the -1 to 1 result into the 0 to 1 range that a depth texture stores: distance 1
    // becomes about 0.990, distance 5 about 0.998 and distance 25 about 0.9996.
    return 0.5f * ndc + 0.5f;
}

// A texture as the chain's targets are made: linear filtering and a black border outside.
class TestTexture
{
public:
    // The data must hold Size rows of Size texels, with as many floats per texel as the format has
    // channels, because glTexImage2D reads that much without knowing the vector's length. A GL
    // context must be current. The texture stays bound to the active unit.
    TestTexture(const std::vector<float>& data, GLenum internalFormat, GLenum format)
    {
        glGenTextures(1, &m_id);
        glBindTexture(GL_TEXTURE_2D, m_id);
        // The default minifying filter reads mipmaps, and with level 0 alone the texture would be
        // incomplete and could not be sampled properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The border colour is left at GL's default of zeros, which is what turns a sample past
        // the edge black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        // GL copies the floats during the call and converts them to the internal format, so
        // callers may pass a temporary vector. GL_RGB16F rounds them to half floats, which still
        // hold values above 1.
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), Size, Size, 0, format, GL_FLOAT,
                     data.data());
    }
    ~TestTexture() { glDeleteTextures(1, &m_id); }
    // The object owns its GL name; a copy would delete the same name a second time.
    TestTexture(const TestTexture&) = delete;
    TestTexture& operator=(const TestTexture&) = delete;
    GLuint id() const { return m_id; }

private:
    GLuint m_id = 0;
};

// Builds tightly packed RGB floats row by row from y = 0. GL takes the first row as the bottom
// one, and glReadPixels returns rows in the same order, so the callback's x and y match those
// given to at().
std::vector<float> colourImage(const std::function<glm::vec3(int, int)>& colourAt)
{
    std::vector<float> data;
    for (int y = 0; y < Size; ++y)
    {
        for (int x = 0; x < Size; ++x)
        {
            const glm::vec3 c = colourAt(x, y);
            data.insert(data.end(), {c.r, c.g, c.b});
        }
    }
    return data;
}

std::vector<float> flatColour(const glm::vec3& colour)
{
    return colourImage([&](int, int) { return colour; });
}

std::vector<float> flatDepth(float depth)
{
    return std::vector<float>(Size * Size, depth);
}

// One sampler uniform and the texture it reads. The position in the list given to runPass picks
// the texture unit. The texture is not owned and must live until runPass returns.
struct Input
{
    const char* name;
    const TestTexture* texture;
};

using Image = std::vector<glm::vec4>;

// Rows are stored one after the other, so (20, 40) is element 40 * 64 + 20 = 2580. Nothing checks
// the range: x and y must lie in 0 to 63 and the image must not be the empty one runPass returns
// on failure. The reference lives as long as the image.
const glm::vec4& at(const Image& image, int x, int y)
{
    return image[static_cast<std::size_t>(y) * Size + x];
}

// Looks at the three colour channels; alpha is left out, so a NaN there goes unnoticed.
bool finite(const glm::vec4& c)
{
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b);
}

// Holds the managers, the screen quad and the float target that runPass draws into. Both set-up
// and tear-down cope with a test that the base class has skipped.
class PostShaderTest : public GlTest
{
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // GTEST_SKIP in the base set-up ends that function alone, so this one has to return by
        // itself. The members then keep their null and zero values, which TearDown checks for.
        if (IsSkipped())
        {
            return;
        }
        m_gpu = std::make_unique<CGraphicsResourceManager>();
        m_resources = std::make_unique<CResourceManager>();
        // The listener is added before the first load, since m_gpu is then asked for the mesh by
        // the id that m_resources hands out.
        m_resources->addResourceListener(m_gpu.get());
        m_quad = m_resources->loadMesh("data/mesh/screen_quad.obj");
        ASSERT_NE(m_gpu->getMesh(m_quad), nullptr);

        glGenTextures(1, &m_targetTexture);
        glBindTexture(GL_TEXTURE_2D, m_targetTexture);
        // A null pointer allocates the storage without filling it. Float channels keep what a pass
        // writes outside 0 to 1, so the tests can see bright values and catch negative ones.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, Size, Size, 0, GL_RGBA, GL_FLOAT, nullptr);
        glGenFramebuffers(1, &m_target);
        glBindFramebuffer(GL_FRAMEBUFFER, m_target);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_targetTexture, 0);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    }

    void TearDown() override
    {
        // The target is still 0 when the base set-up skipped or the quad's check ended SetUp
        // early; there is nothing to delete then.
        if (m_target != 0)
        {
            glDeleteFramebuffers(1, &m_target);
            glDeleteTextures(1, &m_targetTexture);
        }
        // m_resources goes first, as it was given a raw pointer to m_gpu as its listener. Both go
        // before the base class's tear-down.
        m_resources.reset();
        m_gpu.reset();
        GlTest::TearDown();
    }

    // Draws the program over the whole target; `uniforms` sets what the pass needs beyond
    // its textures and the screen size. An empty image when the program did not build.
    Image runPass(const std::string& programFile, const std::vector<Input>& inputs,
                  const std::function<void(CShaderProgram&)>& uniforms = {})
    {
        // The program is loaded through m_resources and fetched from m_gpu by id. A failure is
        // recorded with ADD_FAILURE, which does not stop the test, so callers check the returned
        // image before they index it.
        CShaderProgram* program = m_gpu->getShaderProgram(m_resources->loadShaderProgram(programFile));
        if (program == nullptr || !program->isLinked())
        {
            ADD_FAILURE() << programFile << " did not build";
            return {};
        }
        glBindFramebuffer(GL_FRAMEBUFFER, m_target);
        glViewport(0, 0, Size, Size);
        glDisable(GL_DEPTH_TEST);
        // With blending off the target receives the shader's own output, not a mix with the clear
        // colour.
        glDisable(GL_BLEND);
        // A pixel the quad does not cover keeps -1, a value outside what the passes should write,
        // so a gap in the drawing fails the checks rather than passing for black. A float target
        // stores it unclamped.
        glClearColor(-1.0f, -1.0f, -1.0f, -1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program->getId());
        for (std::size_t unit = 0; unit < inputs.size(); ++unit)
        {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glBindTexture(GL_TEXTURE_2D, inputs[unit].texture->id());
            // A sampler uniform takes the number of the texture unit, not the texture's GL name.
            program->setUniform(inputs[unit].name, static_cast<int>(unit));
        }
        program->setUniform("screen_width", static_cast<float>(Size));
        program->setUniform("screen_height", static_cast<float>(Size));
        // An empty std::function tests false, and calling it would throw. The callback runs after
        // the common uniforms, so it could also replace one of them.
        if (uniforms)
        {
            uniforms(*program);
        }
        m_gpu->getMesh(m_quad)->draw();

        Image pixels(Size * Size);
        // GL_FRAMEBUFFER bound the target for reading as well as drawing. Each glm::vec4 takes the
        // four floats of one RGBA pixel, bottom row first, and the call waits until the draw has
        // finished.
        glReadPixels(0, 0, Size, Size, GL_RGBA, GL_FLOAT, pixels.data());
        return pixels;
    }

    // Members are destroyed in reverse order of declaration, so with m_gpu declared first the
    // listener also outlives m_resources should the reset calls not have run.
    std::unique_ptr<CGraphicsResourceManager> m_gpu;
    std::unique_ptr<CResourceManager> m_resources;
    ResourceId m_quad = InvalidResourceId;
    GLuint m_target = 0;
    GLuint m_targetTexture = 0;
};

// Runs each listed pass on an even grey and compares the corners, the middle of the bottom edge
// and the centre with one expected value. If a pass took 5% of its weight from the black border,
// 0.4 would come out as 0.38, twice the tolerance of 0.01 away.
TEST_F(PostShaderTest, FlatImageStaysFlatUpToTheBorder)
{
    // The targets clamp to a black border: a pass that samples past the edge darkens it.
    const glm::vec3 grey(0.4f);
    TestTexture scene(flatColour(grey), GL_RGB16F, GL_RGB);
    TestTexture black(flatColour(glm::vec3(0.0f)), GL_RGB16F, GL_RGB);
    TestTexture depth(flatDepth(depthAtDistance(5.0f)), GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT);
    const auto blurStrength = [](CShaderProgram& p) { p.setUniform("blur_strength", 2.0f); };
    const auto noFog = [](CShaderProgram& p) { p.setUniform("fog_type", 0); };
    // The depth texture lies at distance 5, past blur_far. The blurred input is the same grey as
    // the sharp one, so whatever share of each the pass mixes, the result stays 0.4.
    const auto focusRange = [](CShaderProgram& p)
    {
        p.setUniform("fog_type", 0);
        p.setUniform("blur_near", 0.1f);
        p.setUniform("focus_near", 0.5f);
        p.setUniform("focus_far", 1.0f);
        p.setUniform("blur_far", 3.0f);
    };
    const auto rayRound = [](CShaderProgram& p) { p.setUniform("ray_ratio", 0.8f); };
    // The inputs point to the textures above, which outlive the table. The expected value is
    // compared with the green channel, enough for images whose channels are equal.
    struct Case
    {
        const char* program;
        std::vector<Input> inputs;
        std::function<void(CShaderProgram&)> uniforms;
        float expected;
    };
    const Case cases[] = {
        {"data/shader/post/fxaa_fog_pass.ini",
         {{"scene_texture", &scene}, {"depth_texture", &depth}},
         noFog,
         0.4f},
        {"data/shader/post/depth_of_field_downsample_pass.ini",
         {{"scene_texture", &scene}, {"depth_texture", &depth}},
         noFog,
         0.4f},
        {"data/shader/post/gauss_blur_vertical_pass.ini", {{"scene_texture", &scene}}, blurStrength, 0.4f},
        {"data/shader/post/gauss_blur_horizontal_pass.ini", {{"scene_texture", &scene}}, blurStrength, 0.4f},
        {"data/shader/post/fxaa_fog_dof_pass.ini",
         {{"scene_texture", &scene}, {"depth_texture", &depth}, {"blur_texture", &scene}},
         focusRange,
         0.4f},
        {"data/shader/post/god_ray_2_pass.ini", {{"godray_texture", &scene}}, rayRound, 0.4f},
        // The glow of a flat bright image is that image times the bloom's strength.
        {"data/shader/post/bloom_2_pass.ini", {{"bloom_texture", &scene}}, {}, 0.4f * 0.7f},
        // The softened flare with no glow added.
        {"data/shader/post/lens_flare_pass2.ini",
         {{"scene_texture", &scene}, {"bloom_texture", &black}},
         {},
         0.4f},
        // Without tone mapping the image is composed all the same: the glow with the flare
        // (here the grey again) is added to the scene.
        {"data/shader/post/compose_pass.ini",
         {{"scene_texture", &scene}, {"bloom_texture", &scene}},
         {},
         0.8f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.program);
        const Image out = runPass(c.program, c.inputs, c.uniforms);
        // This ends the whole test, so the cases after a program that does not build are not run.
        ASSERT_FALSE(out.empty());
        for (const glm::ivec2& p :
             {glm::ivec2(0, 0), glm::ivec2(Size - 1, 0), glm::ivec2(0, Size - 1),
              glm::ivec2(Size - 1, Size - 1), glm::ivec2(Size / 2, 0), glm::ivec2(32, 32)})
        {
            EXPECT_NEAR(at(out, p.x, p.y).g, c.expected, 0.01f) << "at " << p.x << "," << p.y;
        }
    }
}

// Draws a screen of one depth per call and reads one pixel, since with depth and colour even the
// place does not matter. Dividing by the sky's blue turns the fog colour into a fraction of full
// fog that can be compared between models.
TEST_F(PostShaderTest, FogGrowsWithDistanceByEachModelAndCoversTheSky)
{
    // Black scene: the output is the fog colour times the amount of fog.
    TestTexture scene(flatColour(glm::vec3(0.0f)), GL_RGB16F, GL_RGB);
    const auto fogOver = [&](int type, float depthValue)
    {
        TestTexture depth(flatDepth(depthValue), GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT);
        const Image out =
            runPass("data/shader/post/fog_pass.ini", {{"scene_texture", &scene}, {"depth_texture", &depth}},
                    [&](CShaderProgram& p) { p.setUniform("fog_type", type); });
        // ASSERT macros cannot be used in a lambda that returns a value, so a failed build gives
        // -1 here; the sky check below then stops the test.
        return out.empty() ? glm::vec4(-1.0f) : at(out, 20, 40);
    };
    // Depth 1.0 is the far plane, where nothing was drawn. The bound of 0.2 also keeps the divisor
    // of the ratios below well away from zero.
    const glm::vec4 sky = fogOver(1, 1.0f);
    ASSERT_GT(sky.b, 0.2f) << "the far plane is fully fogged";

    for (int type : {1, 2, 3})
    {
        SCOPED_TRACE(type);
        EXPECT_NEAR(fogOver(type, 1.0f).b, sky.b, 0.01f) << "every model covers the sky";
        // Fractions of full fog at distances 1, 8 and 25. The first must stay under 0.15, and the
        // last must exceed the middle one by more than 0.1, so a model that is already saturated
        // at 8 fails.
        const float near = fogOver(type, depthAtDistance(1.0f)).b / sky.b;
        const float middle = fogOver(type, depthAtDistance(8.0f)).b / sky.b;
        const float far = fogOver(type, depthAtDistance(25.0f)).b / sky.b;
        EXPECT_LT(near, 0.15f);
        EXPECT_GT(middle, near);
        EXPECT_GT(far, middle + 0.1f);
    }
    // The models differ: at the same distance they give different amounts.
    const float distance = depthAtDistance(8.0f);
    EXPECT_GT(std::abs(fogOver(1, distance).b - fogOver(2, distance).b), 0.02f);
    EXPECT_GT(std::abs(fogOver(2, distance).b - fogOver(3, distance).b), 0.02f);

    // Type 0 and numbers outside the known models must add no fog. They are tried at the far
    // plane, where each real model is thickest, so the black scene has to come through unchanged.
    for (int none : {0, 7, -1})
    {
        SCOPED_TRACE(none);
        const glm::vec4 c = fogOver(none, 1.0f);
        EXPECT_NEAR(c.r, 0.0f, 1e-4f);
        EXPECT_NEAR(c.b, 0.0f, 1e-4f);
    }
}

// Eight brightness values stand side by side in bands, and the result is checked for range over
// the whole image and for order along row 10.
TEST_F(PostShaderTest, ToneMappingMapsAnyHdrValueIntoTheDisplayRangeInOrder)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Sorted from dark to bright, as the order check compares each band with the one before. 65504
    // is the largest finite half float, the brightest value GL_RGB16F can hold.
    const float values[] = {0.0f, 0.05f, 0.18f, 0.5f, 1.0f, 4.0f, 100.0f, 65504.0f};
    // One value per column band; one NaN pixel in the last row.
    TestTexture scene(colourImage(
                          [&](int x, int y)
                          {
                              // The NaN sits at (0, 63), far from row 10, so it affects the finite
                              // check and not the band comparison.
                              if (y == Size - 1 && x == 0)
                              {
                                  return glm::vec3(nan);
                              }
                              // Integer arithmetic gives bands 8 columns wide: x = 7 gives index
                              // 0, x = 8 gives 1 and x = 63 gives 7.
                              return glm::vec3(values[x * 8 / Size]);
                          }),
                      GL_RGB16F, GL_RGB);
    TestTexture black(flatColour(glm::vec3(0.0f)), GL_RGB16F, GL_RGB);
    const Image out =
        runPass("data/shader/post/tonemap_pass.ini", {{"scene_texture", &scene}, {"bloom_texture", &black}});
    ASSERT_FALSE(out.empty());
    for (const glm::vec4& c : out)
    {
        ASSERT_TRUE(finite(c));
        ASSERT_GE(c.r, 0.0f);
        ASSERT_LE(c.r, 1.0f);
    }
    EXPECT_LT(at(out, 4, 10).g, 2.0f / 255.0f) << "black stays black";
    // Strictly brighter up to the highlights; above them the curve reaches white and
    // only the dither may differ.
    for (int band = 1; band < 8; ++band)
    {
        SCOPED_TRACE(values[band]);
        // The middle of the band: band 1 is read at x = 12 and compared with x = 4. Starting the
        // loop at 1 keeps the earlier position inside the image.
        const int x = band * Size / 8 + 4;
        const float previous = at(out, x - Size / 8, 10).g;
        // Bands 1 to 5, from 0.05 to 4, must each gain more than 0.01. For 100 and 65504 a drop of
        // up to one 8-bit step, 1/255, is allowed.
        if (values[band] <= 4.0f)
        {
            EXPECT_GT(at(out, x, 10).g, previous + 0.01f);
        }
        else
        {
            EXPECT_GE(at(out, x, 10).g, previous - 1.0f / 255.0f);
        }
    }
    EXPECT_GT(at(out, Size - 4, 10).g, 0.95f);
}

// Spread of a blurred single bright column about the column, in texels.
float columnSpread(const Image& out, int column, int row)
{
    float sum = 0.0f;
    float moment = 0.0f;
    for (int x = 0; x < Size; ++x)
    {
        const float v = at(out, x, row).r;
        sum += v;
        moment += v * static_cast<float>((x - column) * (x - column));
    }
    return std::sqrt(moment / sum);
}

TEST_F(PostShaderTest, GaussianBlurSpreadsAcrossItsDirectionByStrengthAndKeepsTheLight)
{
    // At least 30 columns from either side, over nine times the widest expected spread of 3.2, so
    // next to no light is lost past the border and the sums hold.
    const int column = 30;
    TestTexture line(colourImage([&](int x, int) { return glm::vec3(x == column ? 1.0f : 0.0f); }), GL_RGB16F,
                     GL_RGB);
    const auto blur = [&](const char* program, float strength)
    {
        return runPass(program, {{"scene_texture", &line}},
                       [&](CShaderProgram& p) { p.setUniform("blur_strength", strength); });
    };
    const Image across = blur("data/shader/post/gauss_blur_horizontal_pass.ini", 2.0f);
    const Image wider = blur("data/shader/post/gauss_blur_horizontal_pass.ini", 4.0f);
    const Image along = blur("data/shader/post/gauss_blur_vertical_pass.ini", 2.0f);
    ASSERT_FALSE(across.empty() || wider.empty() || along.empty());

    float total = 0.0f;
    for (int x = 0; x < Size; ++x)
    {
        // The column has a brightness of 1 in each row, so a row adds up to 1 after the blur if
        // the kernel's weights do. Any row would serve, as the image does not change with y.
        total += at(across, x, 20).r;
    }
    EXPECT_NEAR(total, 1.0f, 0.02f);
    EXPECT_NEAR(at(across, column - 3, 20).r, at(across, column + 3, 20).r, 0.01f);
    // The blur runs on an image a quarter of the window's size; at strength 2 it spreads a
    // texel by 1.6 texels (standard deviation), and twice as far at strength 4.
    EXPECT_NEAR(columnSpread(across, column, 20), 1.6f, 0.1f);
    EXPECT_NEAR(columnSpread(wider, column, 20), 3.2f, 0.2f);
    // Blurring along the line leaves it as it was.
    EXPECT_NEAR(at(along, column, 20).r, 1.0f, 0.01f);
    EXPECT_NEAR(at(along, column + 1, 20).r, 0.0f, 0.01f);
}

TEST_F(PostShaderTest, FxaaBlendsAStairStepEdgeAndLeavesFlatAreas)
{
    // A shallow dark-over-light edge drawn without anti-aliasing: one step every 8 columns.
    TestTexture scene(colourImage([](int x, int y) { return glm::vec3(y < 20 + x / 8 ? 0.9f : 0.05f); }),
                      GL_RGB16F, GL_RGB);
    TestTexture depth(flatDepth(depthAtDistance(5.0f)), GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT);
    const Image out =
        runPass("data/shader/post/fxaa_fog_pass.ini", {{"scene_texture", &scene}, {"depth_texture", &depth}},
                [](CShaderProgram& p) { p.setUniform("fog_type", 0); });
    ASSERT_FALSE(out.empty());
    int blended = 0;
    for (int x = 8; x < 56; ++x)
    {
        for (int y = 18; y < 30; ++y)
        {
            const float v = at(out, x, y).g;
            // The source holds just 0.05 and 0.9, so a value between 0.15 and 0.8 can come only
            // from blending across the edge.
            blended += (v > 0.15f && v < 0.8f) ? 1 : 0;
        }
    }
    EXPECT_GT(blended, 20) << "the steps became gradients";
    // Far from the edge the tolerance is 0.001: room for half-float rounding of 0.9, at most about
    // 0.00025, but not for visible smoothing.
    EXPECT_NEAR(at(out, 32, 5).g, 0.9f, 1e-3f);
    EXPECT_NEAR(at(out, 32, 55).g, 0.05f, 1e-3f);
}

// Checks the mask pass on its own first, then feeds a separate image with a single spot through
// three rounds of the ray pass. Keeping the two apart means the streak's shape does not depend on
// what the mask lets through.
TEST_F(PostShaderTest, GodRayMaskKeepsSkyAndBrightSourcesAndRaysStreamAwayFromTheLight)
{
    // Left half sky at the far plane, right half a near surface: dim, with one bright spot.
    TestTexture scene(colourImage(
                          [](int x, int y)
                          {
                              // The spot covers columns 44 to 47 and rows 30 to 33, inside the
                              // near half, so it must pass for its brightness and not for its
                              // depth.
                              if (x >= 44 && x < 48 && y >= 30 && y < 34)
                              {
                                  return glm::vec3(4.0f);
                              }
                              return glm::vec3(x < 32 ? 0.5f : 0.3f);
                          }),
                      GL_RGB16F, GL_RGB);
    std::vector<float> depthValues(Size * Size);
    for (int y = 0; y < Size; ++y)
    {
        for (int x = 0; x < Size; ++x)
        {
            depthValues[y * Size + x] = x < 32 ? 1.0f : depthAtDistance(3.0f);
        }
    }
    TestTexture depth(depthValues, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT);
    // A field of view of 90 degrees, in radians, with aspect 1 and the same planes as
    // depthAtDistance, so that undoing the projection gives back the distance of 3 set above.
    const glm::mat4 inverseProjection = glm::inverse(glm::perspective(1.5707963f, 1.0f, ZNear, ZFar));
    const Image mask =
        runPass("data/shader/post/god_ray_1_pass.ini", {{"scene_texture", &scene}, {"depth_texture", &depth}},
                [&](CShaderProgram& p)
                {
                    p.setUniform("inverse_projection", inverseProjection);
                    p.setUniform("light_position_screen", glm::vec2(0.5f, 0.5f));
                });
    ASSERT_FALSE(mask.empty());
    EXPECT_GT(at(mask, 16, 32).r, 0.1f) << "sky shines";
    EXPECT_LT(at(mask, 56, 10).r, 0.01f) << "a dim near surface occludes";
    // A bound above 1 shows that the mask keeps the source's HDR brightness and does not clamp it.
    EXPECT_GT(at(mask, 45, 31).r, 1.0f) << "a bright source shines";

    // Rays of a single source right of the centre, gathered in the chain's three rounds:
    // lit further right, dark on the left, and smooth along the streak; a sparse march
    // with a random start per pixel leaves neighbouring pixels far apart (speckle).
    TestTexture spot(colourImage([](int x, int y)
                                 { return glm::vec3(x >= 44 && x < 48 && y >= 30 && y < 34 ? 4.0f : 0.0f); }),
                     GL_RGB16F, GL_RGB);
    // The 216th root of 0.3 is about 0.9944. The next rounds use its 6th and 36th powers, about
    // 0.967 and 0.818, each the sixth power of the one before.
    const float firstRatio = std::pow(0.3f, 1.0f / 216.0f);
    Image rays = runPass("data/shader/post/god_ray_2_pass.ini", {{"godray_texture", &spot}},
                         [&](CShaderProgram& p) { p.setUniform("ray_ratio", firstRatio); });
    for (float ratio : {std::pow(firstRatio, 6.0f), std::pow(firstRatio, 36.0f)})
    {
        // Checked inside the loop, since the next line indexes the last round's image, which is
        // empty if the program did not build.
        ASSERT_FALSE(rays.empty());
        // The last output becomes the next input, stored as half floats. The texture lives for one
        // round, which is enough because runPass has read the pixels back before it returns.
        TestTexture previous(colourImage([&](int x, int y) { return glm::vec3(at(rays, x, y)); }), GL_RGB16F,
                             GL_RGB);
        rays = runPass("data/shader/post/god_ray_2_pass.ini", {{"godray_texture", &previous}},
                       [&](CShaderProgram& p) { p.setUniform("ray_ratio", ratio); });
    }
    ASSERT_FALSE(rays.empty());
    // Column 56 lies beyond the spot as seen from the centre at 32, column 38 between the two.
    // Light at 38 would mean that the rays run towards the centre.
    EXPECT_GT(at(rays, 56, 32).r, 0.02f);
    EXPECT_LT(at(rays, 38, 32).r, 0.005f);
    for (const glm::vec4& c : rays)
    {
        ASSERT_TRUE(finite(c));
    }
    // Along the streak the rays fade steadily, without the grain of a sparse march.
    for (int y = 30; y < 34; ++y)
    {
        // Starts two columns past the spot's last one, 47, and stops at 62, so that x - 1 and x +
        // 1 both stay on the streak and inside the image.
        for (int x = 49; x < 63; ++x)
        {
            const float here = at(rays, x, y).r;
            const float between = 0.5f * (at(rays, x - 1, y).r + at(rays, x + 1, y).r);
            EXPECT_LT(here, at(rays, x - 1, y).r) << "at " << x << "," << y;
            // Neighbours of 0.11 and 0.09 have the mean 0.10: a pixel of 0.10 passes, while 0.108
            // fails although it still lies below its left neighbour. The limit scales with the
            // pixel, so the faint end of the streak is held to the same 5%.
            EXPECT_LT(std::abs(here - between), 0.05f * here) << "at " << x << "," << y;
        }
    }
}

TEST_F(PostShaderTest, BloomGlowsAroundBrightPixelsOnlyAndIgnoresBrokenOnes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    TestTexture scene(colourImage(
                          [&](int x, int y)
                          {
                              // A weighted sum with one NaN in it is NaN, so if the first pass let
                              // this pixel through, the blur after it would spread it into a
                              // block.
                              if (x == 10 && y == 10)
                              {
                                  return glm::vec3(nan);
                              }
                              return glm::vec3(x >= 40 && x < 44 && y >= 30 && y < 34 ? 8.0f : 0.5f);
                          }),
                      GL_RGB16F, GL_RGB);
    TestTexture black(flatColour(glm::vec3(0.0f)), GL_RGB16F, GL_RGB);
    const Image bright =
        runPass("data/shader/post/bloom_1_pass.ini", {{"scene_texture", &scene}, {"godray_texture", &black}});
    ASSERT_FALSE(bright.empty());
    EXPECT_NEAR(at(bright, 20, 50).r, 0.0f, 1e-4f) << "below the threshold nothing blooms";
    EXPECT_GT(at(bright, 41, 31).r, 1.0f);
    for (const glm::vec4& c : bright)
    {
        ASSERT_TRUE(finite(c));
    }

    // The first pass's output is the input of the blur, as in a chain, so the glow is measured on
    // what the threshold really let through.
    TestTexture bloom(colourImage([&](int x, int y) { return glm::vec3(at(bright, x, y)); }), GL_RGB16F,
                      GL_RGB);
    const Image glow = runPass("data/shader/post/bloom_2_pass.ini", {{"bloom_texture", &bloom}});
    ASSERT_FALSE(glow.empty());
    // Column 48 is five past the square's last bright one, 43. The other point, (10, 55), lies 30
    // columns and 22 rows from the square and has to stay dark.
    EXPECT_GT(at(glow, 48, 32).r, 0.05f) << "glow beyond the bright square";
    EXPECT_NEAR(at(glow, 10, 55).r, 0.0f, 1e-3f);
}

TEST_F(PostShaderTest, CelShadingFlattensGradientsIntoBandsAndOutlinesEdges)
{
    // A smooth left-to-right ramp on the left, a hard step in the right quarter.
    TestTexture scene(
        colourImage([](int x, int)
                    { return glm::vec3(x < 48 ? static_cast<float>(x) / 47.0f : (x < 56 ? 0.9f : 0.1f)); }),
        GL_RGB16F, GL_RGB);
    const Image out = runPass("data/shader/post/cel_pass.ini", {{"scene_texture", &scene}});
    ASSERT_FALSE(out.empty());
    std::vector<float> levels;
    for (int x = 1; x < 47; ++x)
    {
        const float v = at(out, x, 32).g;
        bool known = false;
        for (float level : levels)
        {
            // A value counts as a new level when it is 0.01 or more from each level found so far.
            // The ramp rises by 1/47, about 0.021, per column, so an unshaded ramp would give 46
            // levels instead of 3 to 5.
            known = known || std::abs(level - v) < 0.01f;
        }
        if (!known)
        {
            levels.push_back(v);
        }
    }
    EXPECT_LE(levels.size(), 5u);
    EXPECT_GE(levels.size(), 3u);
    // Column 55 is the last one of the 0.9 area, beside the 0.1 area. A value under 0.3 there has
    // to come from the outline; column 51 shows that the line does not reach four columns further
    // in.
    EXPECT_LT(at(out, 55, 32).g, 0.3f) << "the step is outlined";
    EXPECT_GT(at(out, 51, 32).g, 0.6f) << "away from the step the band is kept";
}

TEST_F(PostShaderTest, VignetteKeepsTheMiddleSharpAndSoftensAndDarkensTheCorners)
{
    // A checkerboard of single pixels: any blur turns it grey, none leaves it exact.
    TestTexture scene(colourImage([](int x, int y) { return glm::vec3((x + y) % 2 == 0 ? 1.0f : 0.0f); }),
                      GL_RGB16F, GL_RGB);
    TestTexture black(flatColour(glm::vec3(0.0f)), GL_RGB16F, GL_RGB);
    const Image out = runPass("data/shader/post/vignette_blur_pass.ini",
                              {{"scene_texture", &scene}, {"godray_texture", &black}});
    ASSERT_FALSE(out.empty());
    for (int x = 28; x < 36; ++x)
    {
        // 0 and 1 are exact in half floats, so the comparison can be exact; the smallest share of
        // a neighbour's colour would show.
        EXPECT_EQ(at(out, x, 32).g, (x + 32) % 2 == 0 ? 1.0f : 0.0f) << "the middle is untouched at " << x;
    }
    // Depending on whether x + y is even, a corner's first pixel is white or black: (2, 2) starts
    // white, (2, 61) black. Taking min and max of the pair makes the check independent of that.
    for (const glm::ivec2& p : {glm::ivec2(2, 2), glm::ivec2(60, 2), glm::ivec2(2, 61), glm::ivec2(60, 61)})
    {
        // A white and a black pixel side by side: both move to grey, and their mean below
        // the board's mean of 0.5.
        const float first = at(out, p.x, p.y).g;
        const float second = at(out, p.x + 1, p.y).g;
        EXPECT_GT(std::min(first, second), 0.2f) << "a corner is blurred at " << p.x << "," << p.y;
        EXPECT_LT(std::max(first, second), 0.8f) << "a corner is blurred at " << p.x << "," << p.y;
        // A blur alone keeps the mean of a white and a black pixel near 0.5. A mean under 0.48
        // needs more than 4% of the light to be taken away.
        EXPECT_LT(0.5f * (first + second), 0.48f) << "and darkened at " << p.x << "," << p.y;
    }
}

// A bright spot on black must come back on the other side of the centre. Column x lands on 63 - x,
// so 44 to 47 become 19 to 16, while rows 30 to 33 map onto themselves.
TEST_F(PostShaderTest, LensFlareMirrorsABrightSpotThroughTheCentreWithoutNegativeColour)
{
    TestTexture scene(
        colourImage([](int x, int y)
                    { return glm::vec3(x >= 44 && x < 48 && y >= 30 && y < 34 ? 4.0f : 0.0f); }),
        GL_RGB16F, GL_RGB);
    TestTexture black(flatColour(glm::vec3(0.0f)), GL_RGB16F, GL_RGB);
    const Image out =
        runPass("data/shader/post/lens_flare_pass.ini",
                {{"scene_texture", &scene}, {"godray_texture", &black}, {"bloom_texture", &black}});
    ASSERT_FALSE(out.empty());
    // The ghost at scale -1 shows the spot mirrored through the centre, at x 16 to 19.
    const glm::vec4& ghost = at(out, 17, 31);
    // The ghost may be tinted, so the three channels are added; no single one is required to be
    // bright.
    EXPECT_GT(ghost.r + ghost.g + ghost.b, 1.0f);
    EXPECT_LT(at(out, 2, 60).g, 1e-3f) << "nothing bright maps to a far corner";
    for (const glm::vec4& c : out)
    {
        ASSERT_TRUE(finite(c));
        ASSERT_GE(std::min(c.r, std::min(c.g, c.b)), 0.0f) << "coating tints are never negative";
    }
}
} // namespace

} // namespace halvorn
