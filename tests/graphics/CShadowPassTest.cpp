// The shadow targets keep what they hold while it stays right: the directional map's
// still casters and the point lights' cube faces are drawn again only when something
// they show changed, and after every change they equal targets drawn from scratch.

#include "support/DeferredRendererTestSupport.h"

#include "halvorn/graphics/CShadowPass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace halvorn
{

namespace
{
const glm::quat NoRotation(1.0f, 0.0f, 0.0f, 0.0f);

std::vector<float> readMap(const CTexture& map)
{
    std::vector<float> depth(static_cast<std::size_t>(map.getWidth()) * map.getHeight());
    glBindTexture(GL_TEXTURE_2D, map.getId());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return depth;
}

std::vector<float> readCube(const CTexture& cube)
{
    const std::size_t face = static_cast<std::size_t>(cube.getWidth()) * cube.getHeight();
    std::vector<float> distances(6 * face);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube.getId());
    for (int i = 0; i < 6; ++i)
    {
        glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(i), 0, GL_DEPTH_COMPONENT,
                      GL_FLOAT, distances.data() + i * face);
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return distances;
}

std::size_t countDifferences(const std::vector<float>& a, const std::vector<float>& b)
{
    std::size_t differences = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        differences += a[i] != b[i] ? 1 : 0;
    }
    return differences;
}

class CShadowPassGlTest : public DeferredRendererGlTest
{
protected:
    void SetUp() override
    {
        DeferredRendererGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        m_camera = makeCamera(glm::vec3(0.0f, 9.0f, 9.0f), glm::vec3(0.0f));
    }

    void place(int object, const glm::vec3& position, bool visible = true)
    {
        m_scene->setSceneObject(object, m_box, m_white, position, NoRotation, glm::vec3(1.0f), visible);
    }

    const ShadowWork& work() const { return m_renderer->getShadowPass().getWork(); }

    // A renderer with no history draws the scene as it is now.
    std::unique_ptr<CDeferredRenderer> freshFrame()
    {
        auto fresh = std::make_unique<CDeferredRenderer>();
        EXPECT_TRUE(fresh->init(m_resources.get()));
        fresh->draw(m_scene.get(), m_camera.get(), m_window.get(), m_gpu.get());
        return fresh;
    }

    std::size_t mapDifferencesFromFresh()
    {
        const auto fresh = freshFrame();
        return countDifferences(readMap(*m_renderer->getShadowPass().getShadowMap()),
                                readMap(*fresh->getShadowPass().getShadowMap()));
    }

    std::size_t cubeDifferencesFromFresh()
    {
        const auto fresh = freshFrame();
        return countDifferences(readCube(*m_renderer->getShadowPass().getShadowCube()),
                                readCube(*fresh->getShadowPass().getShadowCube()));
    }

    std::unique_ptr<CStaticCamera> m_camera;
};

TEST_F(CShadowPassGlTest, DirectionalMapOfStillAndMovingCastersEqualsAFreshOneAfterEveryChange)
{
    addFloor();
    const int still = addBox(glm::vec3(-3.0f, 1.0f, 0.0f), glm::vec3(1.0f));
    const int moving = addBox(glm::vec3(2.0f, 1.0f, 0.0f), glm::vec3(1.0f));
    m_scene->addDirectionalLight(glm::vec3(0.3f, -1.0f, 0.2f), glm::vec3(1.0f), 1.0f, true);

    // Long enough for the floor and the still box to join the still map. Until they do, the
    // map is drawn whole and no still map is built: the first frames pay for nothing.
    for (int frame = 0; frame <= CShadowPass::StillFrames; ++frame)
    {
        place(moving, glm::vec3(2.0f + 0.1f * static_cast<float>(frame), 1.0f, 0.0f));
        drawFrame(*m_camera);
        const bool join = frame == CShadowPass::StillFrames;
        EXPECT_EQ(work().mapRebuilds, join ? 1 : 0) << "frame " << frame;
        if (!join)
        {
            EXPECT_EQ(work().mapCastersDrawn, 3) << "frame " << frame;
        }
    }
    place(moving, glm::vec3(6.0f, 1.0f, 3.0f));
    drawFrame(*m_camera);
    EXPECT_EQ(work().mapRebuilds, 0);
    EXPECT_EQ(work().mapCastersDrawn, 1) << "only the moving box is drawn";
    EXPECT_EQ(mapDifferencesFromFresh(), 0u);

    // A still caster that moves leaves the still map, wherever it goes.
    place(still, glm::vec3(-3.0f, 1.0f, 4.0f));
    drawFrame(*m_camera);
    EXPECT_EQ(work().mapRebuilds, 1);
    EXPECT_EQ(mapDifferencesFromFresh(), 0u) << "after the still box moved";

    place(moving, glm::vec3(6.0f, 1.0f, -3.0f), false);
    drawFrame(*m_camera);
    EXPECT_EQ(mapDifferencesFromFresh(), 0u) << "after the moving box was hidden";

    // Everything at rest: soon nothing is drawn at all.
    for (int frame = 0; frame <= CShadowPass::StillFrames + 1; ++frame)
    {
        drawFrame(*m_camera);
    }
    EXPECT_EQ(work().mapCastersDrawn, 0);
    EXPECT_EQ(mapDifferencesFromFresh(), 0u) << "with everything at rest";
}

// A second shadowed light draws the map whole and clears only the texels casters covered
// last time and will cover now: after a caster moves, off the floor to the other side and
// then out of the map altogether, the map must equal one drawn from scratch.
TEST_F(CShadowPassGlTest, SecondDirectionalMapAfterACasterMovesEqualsAFreshOne)
{
    addFloor();
    const int box = addBox(glm::vec3(-40.0f, 2.0f, 0.0f), glm::vec3(1.5f));
    m_scene->addDirectionalLight(glm::vec3(-0.2f, -1.0f, 0.1f), glm::vec3(0.5f), 1.0f, true);
    m_scene->addDirectionalLight(glm::vec3(0.3f, -1.0f, 0.2f), glm::vec3(1.0f), 1.0f, true);
    drawFrame(*m_camera);
    const std::vector<float> before = readMap(*m_renderer->getShadowPass().getShadowMap());
    for (const glm::vec3& position : {glm::vec3(35.0f, 3.0f, 12.0f), glm::vec3(400.0f, 3.0f, 2.0f)})
    {
        m_scene->setSceneObject(box, m_box, m_white, position, NoRotation, glm::vec3(1.5f), true);
        drawFrame(*m_camera);
        EXPECT_GT(countDifferences(before, readMap(*m_renderer->getShadowPass().getShadowMap())), 100u);
        EXPECT_EQ(mapDifferencesFromFresh(), 0u) << "box at x = " << position.x;
    }
}

TEST_F(CShadowPassGlTest, CubeFacesAreDrawnOnlyWhenWhatTheyShowChanges)
{
    // One box under the light, one beside it: only the faces looking down and towards
    // positive x see a caster.
    addBox(glm::vec3(0.0f, 0.0f, 0.0f), glm::vec3(0.5f));
    const int beside = addBox(glm::vec3(2.0f, 2.0f, 0.0f), glm::vec3(0.5f));
    const int light = m_scene->addPointLight(glm::vec3(0.0f, 2.0f, 0.0f), 3.0f, glm::vec3(1.0f), 1.0f, true);

    drawFrame(*m_camera);
    // The first frame draws every face; the ones that see nothing are only cleared.
    EXPECT_EQ(work().cubeFacesDrawn, 6);
    drawFrame(*m_camera);
    EXPECT_EQ(work().cubeFacesDrawn, 0) << "nothing changed";

    place(beside, glm::vec3(2.0f, 2.2f, 0.3f));
    drawFrame(*m_camera);
    EXPECT_EQ(work().cubeFacesDrawn, 1) << "only the face that sees the box that moved";
    EXPECT_EQ(cubeDifferencesFromFresh(), 0u) << "after the box moved";

    // A moving light draws the faces that see a caster again; the empty ones stay empty.
    m_scene->setPointLight(light, glm::vec3(0.2f, 2.0f, 0.1f), 3.0f, glm::vec3(1.0f), 1.0f, true);
    drawFrame(*m_camera);
    EXPECT_EQ(work().cubeFacesDrawn, 2);
    EXPECT_EQ(cubeDifferencesFromFresh(), 0u) << "after the light moved";
}

// A cube whose faces are all drawn anew (or kept empty) is drawn in one layered pass; one
// whose other faces keep casters is drawn face by face. Boxes that each face alone sees,
// shown one per frame, make every face after the first one drawn face by face: the cube
// must equal a fresh one, drawn in one pass, face for face.
TEST_F(CShadowPassGlTest, CubeDrawnFaceByFaceEqualsOneDrawnInOnePass)
{
    const glm::vec3 lightPosition(0.0f, 3.0f, 0.0f);
    const glm::vec3 directions[6] = {{1.0f, 0.0f, 0.0f},  {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f},
                                     {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f},  {0.0f, 0.0f, -1.0f}};
    // Off the axis a little and of different sizes, so that no two faces look alike.
    const auto show = [&](int box, int face, bool visible)
    {
        const float step = static_cast<float>(face);
        const glm::vec3 position = lightPosition + directions[face] * (1.5f + 0.2f * step) +
                                   glm::vec3(0.1f, 0.15f, -0.1f) * static_cast<float>(face % 3);
        m_scene->setSceneObject(box, m_box, m_white, position, NoRotation, glm::vec3(0.3f + 0.05f * step),
                                visible);
    };
    std::vector<int> boxes;
    for (int face = 0; face < 6; ++face)
    {
        boxes.push_back(addBox(lightPosition, glm::vec3(1.0f)));
        show(boxes.back(), face, face == 0);
    }
    m_scene->addPointLight(lightPosition, 3.0f, glm::vec3(1.0f), 1.0f, true);
    drawFrame(*m_camera);
    EXPECT_EQ(work().cubeFacesDrawn, 6);
    for (int face = 1; face < 6; ++face)
    {
        show(boxes[face], face, true);
        drawFrame(*m_camera);
        EXPECT_EQ(work().cubeFacesDrawn, 1) << "box " << face;
    }
    EXPECT_EQ(cubeDifferencesFromFresh(), 0u);
}

TEST_F(CShadowPassGlTest, MoreShadowedLightsThanKeptCubesLightAsInAFreshFrame)
{
    // Each light shadows the floor under a box of its own; the lights beyond the kept
    // cubes share one, drawn for each of them.
    addFloor();
    std::vector<int> lights;
    for (int i = 0; i < CShadowPass::CachedCubes + 2; ++i)
    {
        const float x = -7.0f + 2.5f * static_cast<float>(i);
        addBox(glm::vec3(x, 0.7f, 0.0f), glm::vec3(0.4f));
        lights.push_back(m_scene->addPointLight(glm::vec3(x, 1.6f, 0.3f), 2.0f, glm::vec3(1.0f), 1.0f, true));
    }
    m_window->setSize(160, 120);
    for (int frame = 0; frame < 3; ++frame)
    {
        drawFrame(*m_camera);
        const auto fresh = freshFrame();
        EXPECT_EQ(readTexture(*m_renderer->getLightTexture()), readTexture(*fresh->getLightTexture()))
            << "frame " << frame;
        // One light moves between frames.
        m_scene->setPointLight(lights[1], glm::vec3(-4.5f + 0.2f * static_cast<float>(frame), 1.6f, 0.3f),
                               2.0f, glm::vec3(1.0f), 1.0f, true);
    }
}
// The light buffer adds the lights up: a frame with every light equals a frame with the
// lights that keep cubes of their own plus a frame with the ones that share one, less the
// ambient counted twice, up to the rounding of the half floats. A shared light that read
// another light's distances would shadow the wrong places of the floor.
TEST_F(CShadowPassGlTest, LightsThatShareACubeShadowAsTheyDoAlone)
{
    addFloor();
    struct Light
    {
        int index;
        glm::vec3 position;
    };
    std::vector<Light> lights;
    for (int i = 0; i < CShadowPass::CachedCubes + 2; ++i)
    {
        // Each box stands elsewhere under its light, so that no two cubes are alike.
        const float x = -7.0f + 2.5f * static_cast<float>(i);
        const float side = 0.3f * static_cast<float>(i % 3 - 1);
        addBox(glm::vec3(x + side, 0.7f, 0.4f * static_cast<float>(i % 2)), glm::vec3(0.4f));
        const glm::vec3 position(x, 1.6f, 0.3f);
        lights.push_back({m_scene->addPointLight(position, 3.0f, glm::vec3(1.0f), 1.0f, true), position});
    }
    m_window->setSize(160, 120);
    // A light of no reach is left out of the frame; each frame is a fresh renderer's
    // first, whose cubes all go to the lights in it.
    const auto lightOnly = [&](int first, int last)
    {
        for (int i = 0; i < static_cast<int>(lights.size()); ++i)
        {
            const float radius = i >= first && i < last ? 3.0f : 0.0f;
            m_scene->setPointLight(lights[i].index, lights[i].position, radius, glm::vec3(1.0f), 1.0f, true);
        }
        return readTexture(*freshFrame()->getLightTexture());
    };
    const int kept = CShadowPass::CachedCubes;
    const std::vector<glm::vec4> all = lightOnly(0, kept + 2);
    const std::vector<glm::vec4> ownCubes = lightOnly(0, kept);
    const std::vector<glm::vec4> sharedCube = lightOnly(kept, kept + 2);
    const std::vector<glm::vec4> none = lightOnly(0, 0);
    ASSERT_EQ(all.size(), none.size());
    std::size_t differing = 0;
    std::size_t reached = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        const glm::vec4 sum = ownCubes[i] + sharedCube[i] - none[i];
        const glm::vec4 error = glm::abs(all[i] - sum);
        differing += std::max(std::max(error.r, error.g), std::max(error.b, error.a)) > 0.01f ? 1 : 0;
        reached += sharedCube[i].r == none[i].r ? 0 : 1;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(reached, 100u) << "the lights sharing a cube reach the floor";
}
} // namespace

} // namespace halvorn
