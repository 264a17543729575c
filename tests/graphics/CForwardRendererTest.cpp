/*
 * Draws small scenes through the forward renderer and judges them by pixels read back from the
 * window, by the renderer's draw list and by the camera's count of culled objects. The fixture
 * builds the renderer, scene, window, camera and one quad mesh that the objects share; a test adds
 * materials and objects, calls draw() and only then reads results, since these describe the latest
 * frame. Tests that compare several frames put a new scene in place for each one, while images and
 * materials stay in the resource manager. Culling and the working directory outlast a single test,
 * so whatever changes them must put them back.
 */
#include "halvorn/graphics/CForwardRenderer.h"

#include "support/CLogCapture.h"

#include "halvorn/resource/MaterialResource.h"
#include "halvorn/scene/CScene.h"
#include "halvorn/scene/CStaticCamera.h"
#include "halvorn/scene/FrustumCulling.h"
#include "support/CTestWindow.h"
#include "support/ResourceChainGlTest.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace halvorn
{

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

// Widens the bytes to int, so that the checks below can subtract channels and get negative
// differences. Alpha is dropped.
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
    // Compares each channel's share of the sum, which brightness does not change. For the base 20,
    // 200, 40 the shares are 0.08, 0.77 and 0.15, and a pixel of 10, 100, 20 has the same ones.
    // The clear grey has 0.33 in each channel and fails against that base.
    const float pSum = static_cast<float>(p.r + p.g + p.b);
    const float bSum = static_cast<float>(base[0] + base[1] + base[2]);
    // In a nearly black pixel one step of rounding moves the shares a lot, and pure black would
    // divide by zero, so such a pixel matches no hue.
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
        // A skip or fatal failure in the base class only returns from its own SetUp, so it has to
        // be checked here before the members it prepares are used.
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

    // The culling switch is a free function's state and not the fixture's, so a test that turned
    // it off would affect the ones after it. The scene and the renderer go before the base class
    // cleans up, because they were built on its resource managers.
    void TearDown() override
    {
        setFrustumCullingEnabled(true);
        m_scene.reset();
        m_renderer.reset();
        ResourceChainGlTest::TearDown();
    }

    // Corners run counter-clockwise from the lower left, with normals towards the camera. Both
    // triangles share the diagonal from lower left to upper right, which the wireframe test has to
    // keep clear of. The v coordinate is 0 at the top edge.
    ResourceId addQuad()
    {
        const std::vector<float> positions = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
        const std::vector<float> normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        const std::vector<float> uvs = {0, 1, 1, 1, 1, 0, 0, 0};
        return m_resources->addMesh(positions, {0, 1, 2, 0, 2, 3}, normals, uvs, EPrimitiveType::Triangles);
    }

    // Makes a one-pixel image whose channel count is the number of bytes given: three for a
    // colour, one for a strength or alpha value.
    ResourceId addImage(std::vector<std::uint8_t> pixel)
    {
        const unsigned channels = static_cast<unsigned>(pixel.size());
        return m_resources->addImage(pixel, 1, 1, channels);
    }

    // The default rotation is the identity, as glm's quaternion constructor takes w first.
    int addObject(ResourceId material, const glm::vec3& position = glm::vec3(0.0f),
                  const glm::vec3& scale = glm::vec3(1.0f), const glm::quat& rotation = glm::quat(1, 0, 0, 0))
    {
        return m_scene->addSceneObject(m_quad, material, position, rotation, scale);
    }

    void draw() { m_renderer->draw(m_scene.get(), m_camera.get(), m_window.get(), m_gpu.get()); }

    std::unique_ptr<CForwardRenderer> m_renderer;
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
    // Not looked at when expectCutOut is set, because the pixel then has to show the background.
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
        // Drops the previous case's object, which would otherwise be drawn in the same place as
        // the new one.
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
        // The quad reaches 1 / (3 * tan(0.4)) * 32, about 25 pixels, from the centre, so it covers
        // roughly 7 to 57 and leaves pixel 1 to the clear colour.
        EXPECT_TRUE(isClearGrey(pixelAt(1, 1))) << c.name << ": the corner is outside the quad";
    }
}

TEST_F(CForwardRendererTest, FactorsMultiplyTheImagesTheyGoWith)
{
    // A material whose images are halved draws as the material with the full images and
    // factors of one half, on a quad tilted to catch the sun's highlight (it faces halfway
    // between the camera and the sun).
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> halved[3]; // base, specular, glow
        std::vector<std::uint8_t> full[3];
        MaterialFactors factors;
    };
    MaterialFactors baseHalf, specularHalf, glowHalf;
    baseHalf.baseColor = glm::vec3(0.5f, 0.25f, 1.0f);
    specularHalf.specular = 0.5f;
    glowHalf.glow = 0.5f;
    // In each row the full image times the factor gives the halved image: 200, 200, 200 times 0.5,
    // 0.25, 1 is 100, 50, 200. The base factor differs per channel, so swapped channels would
    // show. The slots not under test hold the same image on both sides.
    const Case cases[] = {
        {"base colour", {{100, 50, 200}, {0}, {0}}, {{200, 200, 200}, {0}, {0}}, baseHalf},
        {"specular strength", {{120, 110, 100}, {100}, {0}}, {{120, 110, 100}, {200}, {0}}, specularHalf},
        {"glow strength", {{120, 110, 100}, {0}, {100}}, {{120, 110, 100}, {0}, {200}}, glowHalf},
    };
    const glm::quat tilt(glm::vec3(-0.6f, 0.5f, 0.0f));
    // Builds one material from three images and the factors, draws it alone in a new scene and
    // returns the whole window as RGBA bytes.
    auto frameWith = [&](const std::vector<std::uint8_t>* images, const MaterialFactors& factors)
    {
        MaterialResource material;
        material.base = addImage(images[0]);
        material.specular = addImage(images[1]);
        material.glow = addImage(images[2]);
        material.factors = factors;
        m_scene = std::make_unique<CScene>(m_gpu.get());
        addObject(m_resources->addMaterial(material), glm::vec3(0.0f), glm::vec3(1.0f), tilt);
        draw();
        return readPixelsRgba(0, 0, WindowSize, WindowSize);
    };
    for (const Case& c : cases)
    {
        const std::vector<std::uint8_t> expected = frameWith(c.halved, MaterialFactors());
        const std::vector<std::uint8_t> actual = frameWith(c.full, c.factors);
        // The full images without the factor. If this frame looked like the expected one, the
        // comparison would pass even with the factor ignored, so the two must differ clearly.
        const std::vector<std::uint8_t> unchanged = frameWith(c.full, MaterialFactors());
        int largest = 0, changed = 0;
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            largest = std::max(largest, std::abs(int(expected[i]) - int(actual[i])));
            // Counts channel bytes, not pixels: the frame has 64 * 64 * 4 = 16384 of them.
            changed += expected[i] != unchanged[i] ? 1 : 0;
        }
        // Images and frame are both stored in 8 bits, so multiplying in the shader may round
        // differently from a value halved beforehand.
        EXPECT_LE(largest, 2) << c.name;
        EXPECT_GT(changed, 1000) << c.name << ": the factor must matter in this frame";
    }
}

TEST_F(CForwardRendererTest, GlowBrightensTheSameBase)
{
    const ResourceId base = addImage({40, 60, 140});
    addObject(m_resources->addMaterial(base, InvalidResourceId, InvalidResourceId, InvalidResourceId,
                                       InvalidResourceId));
    draw();
    const Pixel unlit = pixelAt(Centre, Centre);

    // The second material uses the same base image and the same quad, so the glow image is the
    // only difference between the two pixels.
    m_scene = std::make_unique<CScene>(m_gpu.get());
    addObject(m_resources->addMaterial(base, InvalidResourceId, InvalidResourceId, addImage({255}),
                                       InvalidResourceId));
    draw();
    const Pixel glowing = pixelAt(Centre, Centre);
    // Blue is the base's strongest channel, where added light in the base's hue shows most.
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
    // Projects the x offset of 0.8 at distance 3 with half the 0.8 field of view: 0.8 / (3 *
    // 0.423) * 32 is 20 whole pixels. The centres lie at 12, 32 and 52, and each small quad
    // reaches about 6 pixels to either side, so they do not overlap.
    const int offset = static_cast<int>(0.8f / (3.0f * std::tan(0.4f)) * Centre);
    GLuint foreign = 0;
    glGenTextures(1, &foreign);
    for (int frame = 0; frame < 2; ++frame)
    {
        draw();
        EXPECT_TRUE(hasHueOf(pixelAt(Centre - offset, Centre), green)) << "frame " << frame;
        EXPECT_TRUE(hasHueOf(pixelAt(Centre, Centre), blue)) << "frame " << frame;
        EXPECT_TRUE(hasHueOf(pixelAt(Centre + offset, Centre), green)) << "frame " << frame;
        // Changes the binding through plain GL calls, which the renderer does not see. A renderer
        // that relied on its own record of the last frame's bindings would sample this texture,
        // which has no image, in the second frame.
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
    // Pixel 52, by the same projection as above. The quad covers about 46 to 58 there, so the
    // centre at 32 must stay free.
    const int right = Centre + static_cast<int>(0.8f / (3.0f * std::tan(0.4f)) * Centre);
    EXPECT_TRUE(hasHueOf(pixelAt(right, Centre), {20, 200, 40}));
}

TEST_F(CForwardRendererTest, NothingVisibleClearsToClearColour)
{
    const ResourceId material = m_resources->addMaterial(
        InvalidResourceId, InvalidResourceId, InvalidResourceId, InvalidResourceId, InvalidResourceId);
    // Empty scene first, then one object behind the camera, which culling drops.
    draw();
    // The count belongs to the latest draw and does not add up over frames: it has to go 0, 1 and
    // back to 0 through this test.
    EXPECT_TRUE(isClearGrey(pixelAt(Centre, Centre)));
    EXPECT_EQ(m_camera->getSettings().culledObjects, 0);

    // Seven units behind the camera, which stands at z = 3 and looks towards the origin.
    addObject(material, glm::vec3(0.0f, 0.0f, 10.0f));
    draw();
    EXPECT_TRUE(isClearGrey(pixelAt(Centre, Centre)));
    EXPECT_EQ(m_camera->getSettings().culledObjects, 1);

    // The same object is now submitted instead of dropped, so the count must return to 0. TearDown
    // turns culling on again.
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
    // Steps over four bytes at a time, one RGBA pixel. Four edges and a diagonal of about 50
    // columns each come to some 250 pixels, against about 2500 for the filled quad, so the limits
    // of 50 and 500 leave room for differences in line drawing.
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
    // The program file is found by a path relative to the working directory, so an empty directory
    // hides it.
    std::filesystem::current_path(empty);
    // A new manager, because the fixture's has already loaded this program in SetUp.
    CResourceManager resources;
    // EXPECT and not ASSERT: a failure must not return before the working directory is restored,
    // as later tests load their files relative to it.
    EXPECT_EQ(createForwardRenderer(&resources), nullptr);
    // Has to come before the removal, since some platforms refuse to delete the current directory.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(empty);
}

TEST_F(CForwardRendererTest, AnEmptySlotLooksLikeTheDefaultImageInIt)
{
    // Each material leaves some slots empty, so that it is drawn with a variant that skips
    // them; the same material with images equal to the defaults in those slots is drawn
    // with the program that reads every image. The frames must be the same, pixel for
    // pixel. The other slots hold images that do something, on a tilted quad.
    enum Slot
    {
        Normal = 1,
        Specular = 2,
        Glow = 4,
        Alpha = 8
    };
    struct Case
    {
        const char* name;
        int empty;
    };
    const Case cases[] = {
        {"no normal image", Normal},
        {"no specular image", Specular},
        {"no glow image", Glow},
        {"no alpha image", Alpha},
        {"no normal and no glow image", Normal | Glow},
        {"base image only", Normal | Specular | Glow | Alpha},
    };
    const ResourceId base = addImage({180, 120, 60});
    // The alpha image in use is 255 throughout, so the quad stays visible in every case and there
    // is something to compare.
    const ResourceId used[] = {addImage({200, 90, 220}), addImage({255}), addImage({90}), addImage({255})};
    // Values without effect: a normal pointing straight out of the surface, no specular, no glow
    // and full alpha.
    const ResourceId defaults[] = {addImage({128, 128, 255}), addImage({0}), addImage({0}), addImage({255})};
    const glm::quat tilt(glm::vec3(0.5f, 0.6f, 0.0f));
    // Fills the slots named in the mask from filler and the others from used. For Normal | Glow,
    // which is 5, entries 0 and 2 come from filler. Passing none leaves those slots empty; passing
    // defaults puts the neutral images there.
    auto frameWith = [&](int emptySlots, const ResourceId* filler)
    {
        ResourceId slot[4];
        for (int i = 0; i < 4; ++i)
            slot[i] = (emptySlots & (1 << i)) != 0 ? filler[i] : used[i];
        m_scene = std::make_unique<CScene>(m_gpu.get());
        addObject(m_resources->addMaterial(base, slot[0], slot[1], slot[2], slot[3]), glm::vec3(0.0f),
                  glm::vec3(1.0f), tilt);
        draw();
        return readPixelsRgba(0, 0, WindowSize, WindowSize);
    };
    const ResourceId none[] = {InvalidResourceId, InvalidResourceId, InvalidResourceId, InvalidResourceId};
    for (const Case& c : cases)
    {
        const std::vector<std::uint8_t> variant = frameWith(c.empty, none);
        // Stops the test before the next line reads the first item of an empty list.
        ASSERT_FALSE(m_renderer->getDrawList().empty()) << c.name;
        // The two variant checks keep the comparison meaningful: if both frames went through the
        // same program, equal pixels would prove nothing.
        EXPECT_NE(m_renderer->getDrawList()[0].variant, CForwardRenderer::FullVariant) << c.name;
        const std::vector<std::uint8_t> full = frameWith(c.empty, defaults);
        EXPECT_EQ(m_renderer->getDrawList()[0].variant, CForwardRenderer::FullVariant) << c.name;
        int differing = 0, largest = 0;
        for (std::size_t i = 0; i < full.size(); ++i)
        {
            const int difference = std::abs(int(full[i]) - int(variant[i]));
            differing += difference != 0 ? 1 : 0;
            largest = std::max(largest, difference);
        }
        // No tolerance here, unlike the factor test. The largest difference is only collected for
        // the failure message.
        EXPECT_EQ(differing, 0) << c.name << ": largest difference " << largest;
    }
}

TEST_F(CForwardRendererTest, OpaqueNearFirstGroupedByMaterialThenAlphaTested)
{
    const ResourceId plain = m_resources->addMaterial(
        addImage({20, 200, 40}), InvalidResourceId, InvalidResourceId, InvalidResourceId, InvalidResourceId);
    const ResourceId glowing = m_resources->addMaterial(addImage({40, 60, 200}), InvalidResourceId,
                                                        InvalidResourceId, addImage({90}), InvalidResourceId);
    // An alpha image of 255 cuts nothing away, yet the material must still be sorted last: having
    // the image decides it, not what the image holds.
    const ResourceId cutOut = m_resources->addMaterial(addImage({200, 60, 40}), InvalidResourceId,
                                                       InvalidResourceId, InvalidResourceId, addImage({255}));
    // In the scene's order: far to near, materials mixed. The camera is at z = 3.
    struct Placed
    {
        float z;
        ResourceId material;
    };
    // The depths are 3 - z, in this order: 20, 7, 6.5, 3, 6, 2.5, 1.5, 1, 2.
    const Placed placed[] = {{-17.0f, plain}, {-4.0f, glowing}, {-3.5f, plain},
                             {0.0f, cutOut},  {-3.0f, glowing}, {0.5f, plain},
                             {1.5f, glowing}, {2.0f, cutOut},   {1.0f, plain}};
    // Every object must reach the draw list, as the checks go by its exact length and positions.
    setFrustumCullingEnabled(false);
    for (const Placed& p : placed)
        addObject(p.material, glm::vec3(0.0f, 0.0f, p.z), glm::vec3(0.1f));
    draw();
    // A copy, to be compared with the list of the second draw below.
    const std::vector<CForwardRenderer::DrawItem> order = m_renderer->getDrawList();
    // Must stop on a mismatch, because the loops index expectedDepths by the list's length.
    ASSERT_EQ(order.size(), std::size(placed));

    // Alpha-tested ones last, near first; the opaque ones in bands of doubling distance
    // (1-2, 2-4, 4-8, 16-32 here), within a band one run per material, near first.
    const float expectedDepths[] = {1.5f, 2.0f, 2.5f, 6.5f, 6.0f, 7.0f, 20.0f, 1.0f, 3.0f};
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_FLOAT_EQ(order[i].depth, expectedDepths[i]) << "item " << i;
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i].material == m_gpu->getMaterial(cutOut), i >= 7) << "item " << i;

    // The unchanged scene must give the same order again, so the sort may not depend on anything
    // left from the frame before.
    draw();
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(m_renderer->getDrawList()[i].objectIndex, order[i].objectIndex)
            << "the next frame, item " << i;
}

TEST_F(CForwardRendererTest, AVariantThatDoesNotCompileFallsBackToTheFullProgram)
{
    // A program of its own whose fragment stage compiles only without NO_GLOW_IMAGE: a
    // material without glow still draws, with the program that reads every image.
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "halvorn_forward_fallback";
    std::filesystem::create_directories(root / "data/shader");
    // The temporary stream closes at the end of the statement, so each file is complete before the
    // renderer reads it.
    auto write = [&](const char* name, const char* text)
    { std::ofstream(root / "data/shader" / name) << text; };
    write("forward_test_0.ini", "[vertex]\nfile=data/shader/f.vert\n[fragment]\nfile=data/shader/f.frag\n");
    write("f.vert",
          "#version 430 core\nlayout(location = 0) in vec3 p;\nuniform mat4 model, view, projection;\n"
          "void main() { gl_Position = projection * view * model * vec4(p, 1.0); }\n");
    // The invalid text is on the fourth line of the source, and the log check at the end expects
    // that number. Whatever defines NO_GLOW_IMAGE must therefore leave the reported line numbers
    // unchanged.
    write("f.frag", "#version 430 core\nout vec4 c;\n#ifdef NO_GLOW_IMAGE\nnot glsl\n#endif\n"
                    "void main() { c = vec4(1.0, 0.0, 0.0, 1.0); }\n");

    // The fixture's managers already hold the real program, so everything is rebuilt. Users go
    // first: the renderer and scene before the managers, and the resource manager before the
    // graphics manager it has as a listener.
    m_renderer.reset();
    m_scene.reset();
    m_resources.reset();
    m_gpu = std::make_unique<CGraphicsResourceManager>();
    m_resources = std::make_unique<CResourceManager>();
    // Registered before anything is loaded, so that it hears of every resource from the first one
    // on.
    m_resources->addResourceListener(m_gpu.get());
    std::filesystem::current_path(root);
    m_renderer = createForwardRenderer(m_resources.get());
    ASSERT_NE(m_renderer, nullptr);
    m_scene = std::make_unique<CScene>(m_gpu.get());
    // The old mesh id belonged to the discarded manager, and addObject uses m_quad.
    m_quad = addQuad();
    addObject(m_resources->addMaterial(addImage({20, 200, 40}), InvalidResourceId, InvalidResourceId,
                                       InvalidResourceId, InvalidResourceId));
    // Starts after the renderer was created, so the captured lines come from the draw, which is
    // where the variant is expected to fail. The working directory stays at the temporary root
    // until then, as the shader files may still be needed.
    CLogCapture log;
    draw();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(root);

    const Pixel p = pixelAt(Centre, Centre);
    // The shader writes constant red and ignores the material, whose base image is green, so red
    // shows that the fallback did draw.
    EXPECT_TRUE(p.r > 240 && p.g < 10 && p.b < 10) << p.r << "," << p.g << "," << p.b;
    ASSERT_EQ(m_renderer->getDrawList().size(), 1u);
    // The same path must give the program that is already loaded. The working directory is back at
    // the real data by now, so a fresh load would not be the program in the draw list.
    EXPECT_EQ(m_renderer->getDrawList()[0].program,
              m_gpu->getShaderProgram(m_resources->loadShaderProgram("data/shader/forward_test_0.ini")));
    ASSERT_FALSE(log.m_lines.empty());
    // rfind with position 0 can only match at the start, so this tests for a prefix and leaves the
    // driver's own wording open.
    EXPECT_EQ(log.m_lines[0].rfind("[graphics] data/shader/f.frag:4: error", 0), 0u) << log.m_lines[0];
}

} // namespace halvorn
