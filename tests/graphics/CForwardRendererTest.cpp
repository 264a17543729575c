#include "graphics/CForwardRenderer.h"

#include "scene/CScene.h"
#include "scene/CStaticCamera.h"
#include "scene/FrustumCulling.h"
#include "support/CTestWindow.h"
#include "support/ResourceChainGlTest.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

// The forward renderer against the real driver and its real program file
// (data/shader/forward_test_0.ini): a camera on +z looking at a 2 x 2 quad at the
// origin that covers the middle of the 64 x 64 window.
namespace
{
constexpr int WindowSize = 64;
constexpr int Centre = WindowSize / 2;
// glClearColor(0.6, 0.6, 0.6) as 8-bit.
constexpr int ClearGrey = 153;

using Rgb = std::array<int, 3>;

struct Pixel
{
    int r, g, b;
};

Pixel pixelAt(int x, int y)
{
    const std::vector<std::uint8_t> p = readPixelsRgba(x, y, 1, 1);
    return {p[0], p[1], p[2]};
}

bool isClearGrey(const Pixel& p)
{
    return std::abs(p.r - ClearGrey) <= 2 && std::abs(p.g - ClearGrey) <= 2 && std::abs(p.b - ClearGrey) <= 2;
}

// Same hue as `base`: the fixed light scales all three channels by about the same factor.
bool hasHueOf(const Pixel& p, const Rgb& base)
{
    const float pSum = static_cast<float>(p.r + p.g + p.b);
    const float bSum = static_cast<float>(base[0] + base[1] + base[2]);
    if (pSum < 20.0f)
    {
        return false;
    }
    return std::abs(p.r / pSum - base[0] / bSum) < 0.06f && std::abs(p.g / pSum - base[1] / bSum) < 0.06f &&
           std::abs(p.b / pSum - base[2] / bSum) < 0.06f;
}

class CForwardRendererTest : public ResourceChainGlTest
{
protected:
    void SetUp() override
    {
        ResourceChainGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        m_renderer = createForwardRenderer(m_resources.get());
        ASSERT_NE(m_renderer, nullptr);
        m_scene = std::make_unique<CScene>(m_gpu.get());
        m_window = std::make_unique<CTestWindow>(context()->window(), WindowSize, WindowSize);
        m_camera = std::make_unique<CStaticCamera>(
            glm::lookAt(glm::vec3(0, 0, 3), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0)),
            glm::perspective(0.8f, 1.0f, 0.1f, 100.0f), glm::vec3(0, 0, 3));
        m_quad = addQuad();
    }

    void TearDown() override
    {
        setFrustumCullingEnabled(true);
        m_scene.reset();
        m_renderer.reset();
        ResourceChainGlTest::TearDown();
    }

    ResourceId addQuad()
    {
        const std::vector<float> positions = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
        const std::vector<float> normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        const std::vector<float> uvs = {0, 1, 1, 1, 1, 0, 0, 0};
        return m_resources->addMesh(positions, {0, 1, 2, 0, 2, 3}, normals, uvs, EPrimitiveType::Triangles);
    }

    ResourceId addImage(std::vector<std::uint8_t> pixel)
    {
        const unsigned channels = static_cast<unsigned>(pixel.size());
        return m_resources->addImage(pixel, 1, 1, channels);
    }

    int addObject(ResourceId material, const glm::vec3& position = glm::vec3(0.0f),
                  const glm::vec3& scale = glm::vec3(1.0f))
    {
        return m_scene->addSceneObject(m_quad, material, position, glm::quat(1, 0, 0, 0), scale);
    }

    void draw() { m_renderer->draw(m_scene.get(), m_camera.get(), m_window.get(), m_gpu.get()); }

    std::unique_ptr<IRenderer> m_renderer;
    std::unique_ptr<CScene> m_scene;
    std::unique_ptr<CTestWindow> m_window;
    std::unique_ptr<CStaticCamera> m_camera;
    ResourceId m_quad = InvalidResourceId;
};

struct MaterialCase
{
    const char* name;
    std::vector<std::uint8_t> base;  // empty: no base image
    std::vector<std::uint8_t> alpha; // empty: no alpha image
    std::vector<std::uint8_t> glow;  // empty: no glow image
    bool expectCutOut;
    Rgb expectedHue;
};
} // namespace

TEST_F(CForwardRendererTest, MaterialSlotsAndDefaultsShowInTheColour)
{
    const MaterialCase cases[] = {
        {"no textures: default base", {}, {}, {}, false, {238, 18, 137}},
        {"base texture", {20, 200, 40}, {}, {}, false, {20, 200, 40}},
        {"alpha 255 keeps the surface", {20, 200, 40}, {255}, {}, false, {20, 200, 40}},
        {"alpha 0 cuts it out", {20, 200, 40}, {0}, {}, true, {}},
        {"full glow", {40, 60, 140}, {}, {255}, false, {40, 60, 140}},
    };
    for (const MaterialCase& c : cases)
    {
        m_scene = std::make_unique<CScene>(m_gpu.get());
        const ResourceId base = c.base.empty() ? InvalidResourceId : addImage(c.base);
        const ResourceId alpha = c.alpha.empty() ? InvalidResourceId : addImage(c.alpha);
        const ResourceId glow = c.glow.empty() ? InvalidResourceId : addImage(c.glow);
        addObject(m_resources->addMaterial(base, InvalidResourceId, InvalidResourceId, glow, alpha));
        draw();
        const Pixel p = pixelAt(Centre, Centre);
        if (c.expectCutOut)
        {
            EXPECT_TRUE(isClearGrey(p)) << c.name << ": " << p.r << "," << p.g << "," << p.b;
        }
        else
        {
            EXPECT_TRUE(hasHueOf(p, c.expectedHue)) << c.name << ": " << p.r << "," << p.g << "," << p.b;
        }
        EXPECT_TRUE(isClearGrey(pixelAt(1, 1))) << c.name << ": the corner is outside the quad";
    }
}

TEST_F(CForwardRendererTest, GlowBrightensTheSameBase)
{
    const ResourceId base = addImage({40, 60, 140});
    addObject(m_resources->addMaterial(base, InvalidResourceId, InvalidResourceId, InvalidResourceId,
                                       InvalidResourceId));
    draw();
    const Pixel unlit = pixelAt(Centre, Centre);

    m_scene = std::make_unique<CScene>(m_gpu.get());
    addObject(m_resources->addMaterial(base, InvalidResourceId, InvalidResourceId, addImage({255}),
                                       InvalidResourceId));
    draw();
    const Pixel glowing = pixelAt(Centre, Centre);
    EXPECT_GT(glowing.b, unlit.b + 60) << unlit.b << " -> " << glowing.b;
}

TEST_F(CForwardRendererTest, EachObjectShowsItsOwnMaterialAcrossSwitchesAndFrames)
{
    // Green, blue, green from left to right: the third object returns to a material that
    // was bound before, and the second frame follows a foreign texture on unit 0.
    const Rgb green = {20, 200, 40}, blue = {40, 60, 200};
    const ResourceId greenMaterial = m_resources->addMaterial(
        addImage({20, 200, 40}), InvalidResourceId, InvalidResourceId, InvalidResourceId, InvalidResourceId);
    const ResourceId blueMaterial = m_resources->addMaterial(
        addImage({40, 60, 200}), InvalidResourceId, InvalidResourceId, InvalidResourceId, InvalidResourceId);
    addObject(greenMaterial, glm::vec3(-0.8f, 0.0f, 0.0f), glm::vec3(0.25f));
    addObject(blueMaterial, glm::vec3(0.0f), glm::vec3(0.25f));
    addObject(greenMaterial, glm::vec3(0.8f, 0.0f, 0.0f), glm::vec3(0.25f));
    const int offset = static_cast<int>(0.8f / (3.0f * std::tan(0.4f)) * Centre);
    GLuint foreign = 0;
    glGenTextures(1, &foreign);
    for (int frame = 0; frame < 2; ++frame)
    {
        draw();
        EXPECT_TRUE(hasHueOf(pixelAt(Centre - offset, Centre), green)) << "frame " << frame;
        EXPECT_TRUE(hasHueOf(pixelAt(Centre, Centre), blue)) << "frame " << frame;
        EXPECT_TRUE(hasHueOf(pixelAt(Centre + offset, Centre), green)) << "frame " << frame;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, foreign);
    }
    glDeleteTextures(1, &foreign);
}

TEST_F(CForwardRendererTest, ObjectTransformPlacesTheQuad)
{
    // Scaled to a quarter and moved right: the centre shows the clear colour, the right
    // side the object.
    addObject(m_resources->addMaterial(addImage({20, 200, 40}), InvalidResourceId, InvalidResourceId,
                                       InvalidResourceId, InvalidResourceId),
              glm::vec3(0.8f, 0.0f, 0.0f), glm::vec3(0.25f));
    draw();
    EXPECT_TRUE(isClearGrey(pixelAt(Centre, Centre)));
    const int right = Centre + static_cast<int>(0.8f / (3.0f * std::tan(0.4f)) * Centre);
    EXPECT_TRUE(hasHueOf(pixelAt(right, Centre), {20, 200, 40}));
}

TEST_F(CForwardRendererTest, NothingVisibleClearsToClearColour)
{
    const ResourceId material = m_resources->addMaterial(
        InvalidResourceId, InvalidResourceId, InvalidResourceId, InvalidResourceId, InvalidResourceId);
    // Empty scene first, then one object behind the camera, which culling drops.
    draw();
    EXPECT_TRUE(isClearGrey(pixelAt(Centre, Centre)));
    EXPECT_EQ(m_camera->getSettings().culledObjects, 0);

    addObject(material, glm::vec3(0.0f, 0.0f, 10.0f));
    draw();
    EXPECT_TRUE(isClearGrey(pixelAt(Centre, Centre)));
    EXPECT_EQ(m_camera->getSettings().culledObjects, 1);

    setFrustumCullingEnabled(false);
    draw();
    EXPECT_EQ(m_camera->getSettings().culledObjects, 0);
}

TEST_F(CForwardRendererTest, WireframeDrawsEdgesOnly)
{
    addObject(m_resources->addMaterial(addImage({20, 200, 40}), InvalidResourceId, InvalidResourceId,
                                       InvalidResourceId, InvalidResourceId));
    m_gpu->getGlState().setWireframe(true);
    draw();
    const std::vector<std::uint8_t> frame = readPixelsRgba(0, 0, WindowSize, WindowSize);
    int covered = 0;
    for (std::size_t i = 0; i < frame.size(); i += 4)
    {
        covered += isClearGrey({frame[i], frame[i + 1], frame[i + 2]}) ? 0 : 1;
    }
    // Filled, the quad covers most of the window; as lines, a few hundred pixels.
    EXPECT_GT(covered, 50);
    EXPECT_LT(covered, 500);
    // Inside a triangle, away from the edges and the diagonal.
    EXPECT_TRUE(isClearGrey(pixelAt(Centre + 8, Centre - 4)));
}

TEST_F(CForwardRendererTest, MissingProgramFileFailsInit)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "halvorn_forward_no_data";
    std::filesystem::create_directories(empty);
    std::filesystem::current_path(empty);
    CResourceManager resources;
    EXPECT_EQ(createForwardRenderer(&resources), nullptr);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(empty);
}
