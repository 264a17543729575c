#include "halvorn/engine/CDemoState.h"

#include "halvorn/base/JsonRead.h"
#include "halvorn/graphics/IGraphicsSystem.h"
#include "halvorn/scene/CFirstPersonCamera.h"
#include "halvorn/scene/CScene.h"
#include "halvorn/scene/CSceneQuery.h"
#include "halvorn/window/CGlfwWindow.h"
#include "halvorn/window/Keys.h"
#include "support/CHeldKeysInput.h"
#include "support/ResourceChainGlTest.h"
#include "support/TestTempFolder.h"

#include <GLFW/glfw3.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <set>
#include <vector>

namespace halvorn
{

// The demo state on the real demo world, with the GPU side on the real driver (meshes
// must reach the GPU for the scene's bounds) and recording stand-ins for the graphics
// system and the input provider.
namespace
{
// A relative path, so the tests must run from the directory that holds data/.
constexpr const char* DemoWorld = "data/world/test_1.json";

// A press of one of the demo's keys, as the engine dispatches it from the demo's table;
// what it said it did.
KeyOutcome pressKey(CDemoState& demo, int key)
{
    for (const KeyBinding& binding : demo.getKeys().keys)
    {
        // Bindings without an action are passed over, so a key that is merely listed in the table
        // counts as having none.
        if (binding.key == key && binding.act)
        {
            return binding.act();
        }
    }
    // Records the failure but returns an empty outcome, so the calling test runs on.
    ADD_FAILURE() << "no action for key " << key;
    return {};
}

// Does just enough for the state to run: scenes are real, the shown scene and camera are
// remembered, and drawing and the toggles do nothing.
class RecordingGraphicsSystem : public IGraphicsSystem
{
public:
    explicit RecordingGraphicsSystem(IGraphicsResourceManager* gpu) : m_gpu(gpu) {}

    bool init(IResourceManager*) override { return true; }
    void setRenderer(const std::string&) override {}
    IScene* createScene() override
    {
        // Held by unique_ptr so that the address handed out stays valid when the vector grows.
        m_scenes.push_back(std::make_unique<CScene>(m_gpu));
        return m_scenes.back().get();
    }
    void destroyScene(IScene* scene) override
    {
        // Finds the scene by address and destroys it by dropping its owner; an address not in the
        // list changes nothing.
        m_scenes.erase(std::remove_if(m_scenes.begin(), m_scenes.end(),
                                      [scene](const std::unique_ptr<CScene>& owned) { return owned.get() == scene; }),
                       m_scenes.end());
        // Without this the record would go on pointing at a destroyed scene.
        m_activeScene = m_activeScene == scene ? nullptr : m_activeScene;
    }
    void setActiveScene(IScene* scene) override { m_activeScene = scene; }
    ICamera* createCamera() override { return nullptr; }
    void setActiveCamera(ICamera* camera) override { m_activeCamera = camera; }
    void setActiveOverlay(IScreenOverlay*) override {}
    bool toggleDebugInfo() override { return false; }
    bool toggleOverlayBlending() override { return false; }
    bool toggleWireframe() override { return false; }
    bool toggleFrustumCulling() override { return false; }
    void draw(IWindow*) override {}
    void showNotice(const std::string& text) override { m_notices.push_back(text); }
    void setHelpCard(const std::vector<std::string>&) override {}
    bool toggleHelpCard() override { return false; }

    IGraphicsResourceManager* m_gpu;
    std::vector<std::string> m_notices;
    // Its size tells how many scenes are alive, which is how the reload test sees an old scene
    // that was not given back.
    std::vector<std::unique_ptr<CScene>> m_scenes;
    IScene* m_activeScene = nullptr;
    ICamera* m_activeCamera = nullptr;
};

// The parts of an object that animations change, copied out so that two moments can be compared.
struct ObjectRecord
{
    glm::vec3 position;
    glm::quat rotation;
};

// Asks for index 0, 1, 2 and so on until the scene says there is no such object. Records keep the
// scene's order, so lists taken before and after an update can be compared index by index. The
// other values are fetched only because the call returns them together.
std::vector<ObjectRecord> objectsOf(const IScene& scene)
{
    std::vector<ObjectRecord> records;
    ResourceId mesh, material;
    glm::vec3 position, scale;
    glm::quat rotation;
    bool visible;
    for (int i = 0; scene.getSceneObject(i, mesh, material, position, rotation, scale, visible); ++i)
    {
        records.push_back({position, rotation});
    }
    return records;
}

// Walks the lights by index in the same way and keeps only their positions.
std::vector<glm::vec3> pointLightsOf(const IScene& scene)
{
    std::vector<glm::vec3> positions;
    glm::vec3 position, color;
    float radius, intensity;
    bool shadow;
    for (int i = 0; scene.getPointLight(i, position, radius, color, intensity, shadow); ++i)
    {
        positions.push_back(position);
    }
    return positions;
}

class CDemoStateTest : public ResourceChainGlTest
{
protected:
    void SetUp() override
    {
        ResourceChainGlTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp, so it has to be
        // asked for here before m_gpu is used.
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        m_graphics = std::make_unique<RecordingGraphicsSystem>(m_gpu.get());
    }

    void TearDown() override
    {
        // The scenes in here were built on m_gpu, so they must go before the base takes its part
        // down.
        m_graphics.reset();
        ResourceChainGlTest::TearDown();
    }

    // Returns the state even when init failed, so a test can go on to use a state that never
    // loaded its world.
    std::unique_ptr<CDemoState> startDemo(const std::string& world, bool expectInit = true)
    {
        auto state = std::make_unique<CDemoState>(world);
        EXPECT_EQ(state->init(m_graphics.get(), &m_input, m_resources.get()), expectInit) << world;
        return state;
    }

    // Shared by all states of one test: keys left in it act on the next update of whichever state
    // runs.
    CHeldKeysInput m_input;
    std::unique_ptr<RecordingGraphicsSystem> m_graphics;
};
} // namespace

TEST_F(CDemoStateTest, EnteringShowsTheWorldFromTheStartCamera)
{
    auto demo = startDemo(DemoWorld);
    EXPECT_EQ(m_graphics->m_activeCamera, nullptr) << "nothing is shown before onEnter";
    demo->onEnter();
    CFirstPersonCamera* camera = demo->getCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(m_graphics->m_activeCamera, camera);
    EXPECT_EQ(m_graphics->m_activeScene, demo->getScene());
    EXPECT_EQ(m_graphics->m_scenes.size(), 1u);

    // The start looks level and halfway between -x and +z, hence 0.7071 on both axes.
    EXPECT_EQ(camera->getPosition(), glm::vec3(0.5f, 0.0f, 0.5f));
    EXPECT_NEAR(camera->getForward().x, -0.70710678f, 1e-5f);
    EXPECT_NEAR(camera->getForward().z, 0.70710678f, 1e-5f);
    EXPECT_FLOAT_EQ(camera->getPitch(), 0.0f);
    EXPECT_FALSE(camera->getSettings().lensFlare);
    EXPECT_TRUE(camera->getSettings().godRays);
    EXPECT_EQ(demo->getNextState(), "exit");
    EXPECT_EQ(m_input.m_listeners.size(), 1u) << "the controller (the state's own keys are in its table)";

    // Destroying the state must take its controller off the provider, which would otherwise keep a
    // pointer to a dead listener.
    demo.reset();
    EXPECT_TRUE(m_input.m_listeners.empty()) << "the controller leaves the provider with the state";
}

TEST_F(CDemoStateTest, ReloadingTheWorldReplacesItsSceneInsteadOfAddingOne)
{
    // Each reload used to keep the old scene until exit, so memory grew with every save.
    const std::string world = testTempPath("demo_reload_world.json");
    const std::string good = std::string(R"({"scene_objects": [{"mesh": "data/mesh/demo_cube.obj", )") +
                             R"("material": "data/material/demo_crate.json", "position": [0, 0, 3], )" +
                             R"("rotation": [0, 0, 0], "scale": [1, 1, 1]}]})";
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // state reads it.
    std::ofstream(world) << good;
    auto demo = startDemo(world);
    demo->onEnter();
    for (int reload = 0; reload < 3; ++reload)
    {
        ASSERT_TRUE(demo->reloadWorld());
        // One scene after each round means the old one was destroyed, and the next check that the
        // new one is the one shown.
        EXPECT_EQ(m_graphics->m_scenes.size(), 1u) << reload;
        EXPECT_EQ(m_graphics->m_activeScene, demo->getScene()) << reload;
        EXPECT_EQ(objectsOf(*demo->getScene()).size(), 1u) << reload;
    }
    // A world that fails halfway leaves no part-loaded scene, and the last good one shown.
    const IScene* last = demo->getScene();
    // The first object is valid and the second has a number for its mesh, so loading fails only
    // after something has been put into the new scene.
    std::ofstream(world) << R"({"scene_objects": [{"mesh": "data/mesh/demo_cube.obj", )"
                         << R"("material": "data/material/demo_crate.json", "position": [0, 0, 3], )"
                         << R"("rotation": [0, 0, 0], "scale": [1, 1, 1]}, {"mesh": 5}]})";
    EXPECT_FALSE(demo->reloadWorld());
    EXPECT_EQ(m_graphics->m_scenes.size(), 1u);
    // Compares addresses: the old scene itself has to survive, not a rebuilt copy of it.
    EXPECT_EQ(demo->getScene(), last);
    EXPECT_EQ(m_graphics->m_activeScene, last);
    std::remove(world.c_str());
}

TEST_F(CDemoStateTest, StartViewShowsTheWholeDemoWorld)
{
    auto demo = startDemo(DemoWorld);
    const IScene& scene = *demo->getScene();
    // Lower bounds, so the demo world can gain objects and lights without breaking the test.
    EXPECT_GE(objectsOf(scene).size(), 13u);
    EXPECT_GE(pointLightsOf(scene).size(), 3u);

    CSceneQuery query(200, 100);
    scene.getVisibleObjects(*demo->getCamera(), query);
    int visibleObjects = 0;
    // Taking an object uses it up, so the loop ends once every visible one has been counted.
    while (query.hasNextObject())
    {
        query.nextObject();
        ++visibleObjects;
    }
    int visibleLights = 0;
    bool shadowedPointLight = false;
    while (query.hasNextPointLight())
    {
        glm::vec3 position, color;
        float radius, intensity;
        bool shadow = false;
        // The query hands out only an index; the light's values, the shadow flag among them, are
        // read back from the scene.
        scene.getPointLight(query.nextPointLight(), position, radius, color, intensity, shadow);
        shadowedPointLight = shadowedPointLight || shadow;
        ++visibleLights;
    }
    // At least 12 where the world must have at least 13, so not quite every object has to be in
    // view.
    EXPECT_GE(visibleObjects, 12);
    EXPECT_GE(visibleLights, 3);
    EXPECT_TRUE(shadowedPointLight);

    glm::vec3 direction, color;
    float intensity = 0.0f;
    bool shadow = false;
    // Has to hold before the direction is used. The check below wants a horizontal part above a
    // tenth of the length, about 6 degrees off vertical: (0, -1, 0) has a horizontal part of 0 and
    // would fail.
    ASSERT_TRUE(scene.getDirectionalLight(0, direction, color, intensity, shadow));
    EXPECT_TRUE(shadow);
    // The shadow camera looks along the direction with world up: it must not be vertical.
    EXPECT_GT(glm::length(glm::vec2(direction.x, direction.z)), 0.1f * glm::length(direction));
    scene.getAmbientLight(color, intensity);
    EXPECT_GT(intensity, 0.0f);
}

TEST_F(CDemoStateTest, DemoWorldUsesEveryMaterialSlotAndAnimationKind)
{
    // Reads the JSON files directly, without a demo state, because the question is what the files
    // contain.
    Json::Value world;
    ASSERT_TRUE(loadJsonFile(DemoWorld, world));
    std::set<std::string> slots;
    std::set<std::string> objectAnimations;
    std::set<std::string> lightAnimations;
    for (const Json::Value& object : jsonMember(world, "scene_objects"))
    {
        Json::Value material;
        ASSERT_TRUE(loadJsonFile(jsonMember(object, "material").asString(), material));
        // The member names of a material file are taken as its slots, so a member outside the five
        // expected names fails the comparison as much as a missing slot.
        for (const std::string& slot : material.getMemberNames())
        {
            slots.insert(slot);
        }
        for (const Json::Value& animation : jsonMember(object, "animations"))
        {
            objectAnimations.insert(jsonMember(animation, "type").asString());
        }
    }
    for (const Json::Value& light : jsonMember(world, "point_lights"))
    {
        for (const Json::Value& animation : jsonMember(light, "animations"))
        {
            lightAnimations.insert(jsonMember(animation, "type").asString());
        }
    }
    const std::set<std::string> allSlots = {"alpha", "base", "glow", "normal", "specular"};
    EXPECT_EQ(slots, allSlots);
    const std::set<std::string> allKinds = {"movement", "rotation", "sine_translation"};
    EXPECT_EQ(objectAnimations, allKinds);
    // Compared as whole sets, so a light with a "rotation" animation would fail here as well.
    EXPECT_EQ(lightAnimations, (std::set<std::string>{"movement", "sine_translation"}));
}

TEST_F(CDemoStateTest, UpdateFliesTheCameraAndRunsTheAnimations)
{
    auto demo = startDemo(DemoWorld);
    demo->onEnter();
    // Copies taken before the update, since the scene changes in place.
    const std::vector<ObjectRecord> objectsBefore = objectsOf(*demo->getScene());
    const std::vector<glm::vec3> lightsBefore = pointLightsOf(*demo->getScene());

    m_input.m_held = {Key::W};
    EXPECT_TRUE(demo->update(0.5f));
    // Two units per second along the horizontal forward vector.
    const glm::vec3 moved = demo->getCamera()->getPosition();
    // Half a second at two units per second is one unit: x goes from 0.5 to about -0.207 and z
    // from 0.5 to about 1.207.
    EXPECT_NEAR(moved.x, 0.5f - 0.70710678f, 1e-4f);
    EXPECT_NEAR(moved.z, 0.5f + 0.70710678f, 1e-4f);

    const std::vector<ObjectRecord> objectsAfter = objectsOf(*demo->getScene());
    const std::vector<glm::vec3> lightsAfter = pointLightsOf(*demo->getScene());
    int movedObjects = 0;
    int turnedObjects = 0;
    for (std::size_t i = 0; i < objectsBefore.size(); ++i)
    {
        // Exact comparison is wanted: an object without an animation has to keep the very same
        // values and so is not counted.
        movedObjects += objectsBefore[i].position != objectsAfter[i].position ? 1 : 0;
        turnedObjects += objectsBefore[i].rotation != objectsAfter[i].rotation ? 1 : 0;
    }
    int movedLights = 0;
    for (std::size_t i = 0; i < lightsBefore.size(); ++i)
    {
        movedLights += lightsBefore[i] != lightsAfter[i] ? 1 : 0;
    }
    EXPECT_GE(movedObjects, 3);
    EXPECT_GE(turnedObjects, 3);
    // Every light of the demo world is animated, so the count must equal their number.
    EXPECT_EQ(movedLights, static_cast<int>(lightsBefore.size()));

    m_input.m_held.clear();
    // Ten seconds in steps of 0.1, during which update must go on returning true.
    for (int frame = 0; frame < 100; ++frame)
    {
        ASSERT_TRUE(demo->update(0.1f)) << "the demo never finishes";
    }
    // With no key held, those hundred updates may not shift the camera at all, though the
    // animations ran on.
    EXPECT_EQ(demo->getCamera()->getPosition(), moved);
}

TEST_F(CDemoStateTest, HomeReturnsToTheStartViewAndFFreezesTheAnimations)
{
    auto demo = startDemo(DemoWorld);
    demo->onEnter();
    // What each key said it did, for the engine's notice and log line.
    std::vector<std::string> said;
    // Each press also checks that the notice and the log line say the same, so one list is enough
    // to compare at the end.
    const auto press = [&](int key)
    {
        const KeyOutcome outcome = pressKey(*demo, key);
        EXPECT_EQ(outcome.notice, outcome.logLine);
        said.push_back(outcome.notice);
    };
    // A copy, so that flying the camera cannot change the value it is compared with.
    const glm::mat4 startView = demo->getCamera()->getView();

    // One key moves and two turn, so Home has to restore both position and direction.
    m_input.m_held = {GLFW_KEY_W, GLFW_KEY_LEFT, GLFW_KEY_UP};
    demo->update(0.5f);
    m_input.m_held.clear();
    EXPECT_NE(demo->getCamera()->getView(), startView);
    press(GLFW_KEY_HOME);
    EXPECT_EQ(demo->getCamera()->getView(), startView) << "exactly the first frame's view";

    press(GLFW_KEY_F);
    EXPECT_TRUE(demo->areAnimationsPaused());
    const std::vector<ObjectRecord> frozen = objectsOf(*demo->getScene());
    const std::vector<glm::vec3> frozenLights = pointLightsOf(*demo->getScene());
    // Flying while paused shows that the pause stops the animations and not the whole update.
    m_input.m_held = {GLFW_KEY_W};
    demo->update(0.5f);
    m_input.m_held.clear();
    const std::vector<ObjectRecord> stillFrozen = objectsOf(*demo->getScene());
    for (std::size_t i = 0; i < frozen.size(); ++i)
    {
        EXPECT_EQ(stillFrozen[i].position, frozen[i].position) << i;
        EXPECT_EQ(stillFrozen[i].rotation, frozen[i].rotation) << i;
    }
    EXPECT_EQ(pointLightsOf(*demo->getScene()), frozenLights);
    EXPECT_NE(demo->getCamera()->getView(), startView) << "the camera still flies";

    // The same key switches back, and the lights must move again on the next update.
    press(GLFW_KEY_F);
    demo->update(0.5f);
    EXPECT_NE(pointLightsOf(*demo->getScene()), frozenLights);

    // The camera's settings keys are the demo's keys too.
    press(GLFW_KEY_T);
    // One entry per press, in order: Home, F, F and T.
    EXPECT_EQ(said,
              (std::vector<std::string>{"camera: back at the start", "animations: paused",
                                        "animations: running", "fog: linear"}));
}

// The world's "camera" member places the start; Home returns there, and a world loaded
// again moves the start, not the camera. The demo's own world states the view the demo
// always started with, to the last bit.
TEST_F(CDemoStateTest, WorldFilePlacesTheStartViewThatHomeReturnsTo)
{
    auto demo = startDemo(DemoWorld);
    const std::unique_ptr<CFirstPersonCamera> classic = CDemoState::makeStartCamera();
    // Compared with == and no tolerance, so the numbers in the demo world must yield bit for bit
    // the camera that makeStartCamera builds.
    EXPECT_EQ(demo->getCamera()->getView(), classic->getView());
    EXPECT_EQ(demo->getCamera()->getProjection(), classic->getProjection());

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "halvorn_demo_camera_test";
    std::filesystem::create_directories(folder);
    const std::string world = (folder / "camera.json").string();
    std::ofstream(world)
        << R"({"camera": {"position": [1, 2, 3], "target": [1, 2, 9], "field_of_view": 0.9}})";
    demo = startDemo(world);
    demo->onEnter();
    CFirstPersonCamera* camera = demo->getCamera();
    EXPECT_EQ(camera->getPosition(), glm::vec3(1, 2, 3));
    // This entry of a perspective matrix is 1 / tan(half the vertical angle), and half of 0.9 is
    // 0.45.
    EXPECT_FLOAT_EQ(camera->getProjection()[1][1], 1.0f / std::tan(0.45f));
    const glm::mat4 start = camera->getView();
    // The file's target (1, 2, 9) and the point (1, 2, 4) lie in the same direction from the eye,
    // so both give the same view.
    const glm::mat4 expected = glm::lookAt(glm::vec3(1, 2, 3), glm::vec3(1, 2, 4), glm::vec3(0, 1, 0));
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 4; ++row)
        {
            // glm indexes the column first, then the row.
            EXPECT_NEAR(start[column][row], expected[column][row], 1e-6f) << column << row;
        }
    }

    const auto pressHome = [&] { pressKey(*demo, Key::Home); };
    // Moves and turns the camera away first, so that Home has something to undo.
    m_input.m_held = {GLFW_KEY_W, GLFW_KEY_LEFT};
    demo->update(0.5f);
    m_input.m_held.clear();
    pressHome();
    EXPECT_EQ(camera->getView(), start);

    // A target above or below the eye is looked at itself: it lies on the view's axis.
    for (const char* aimed : {R"({"camera": {"position": [0, 0, 0], "target": [1, 1, 3]}})",
                              R"({"camera": {"position": [0, 2, 0], "direction": [0, -1, 2]}})"})
    {
        // Opening the stream truncates the file, so each round replaces the world written before.
        std::ofstream(world) << aimed;
        auto aimedDemo = startDemo(world);
        const WorldCamera& startView = aimedDemo->getStartView();
        // In view space the camera sits at the origin and looks down -z, so a point on its axis
        // has x and y of 0, and a negative z puts it in front and not behind.
        const glm::vec4 seen = aimedDemo->getCamera()->getView() * glm::vec4(startView.target, 1.0f);
        EXPECT_NEAR(seen.x, 0.0f, 1e-5f) << aimed;
        EXPECT_NEAR(seen.y, 0.0f, 1e-5f) << aimed;
        EXPECT_LT(seen.z, 0.0f) << aimed;
    }

    // The first state still refers to this path, so its next reload picks up the new camera.
    std::ofstream(world) << R"({"camera": {"position": [4, 1, 0], "direction": [0, 0, -1]}})";
    // Flown off the start again, so a reload that reset the camera would show in the view.
    m_input.m_held = {GLFW_KEY_W};
    demo->update(0.5f);
    m_input.m_held.clear();
    const glm::mat4 flown = camera->getView();
    ASSERT_TRUE(demo->reloadWorld());
    EXPECT_EQ(camera->getView(), flown) << "a reload leaves the camera where it is";
    pressHome();
    // Home now goes to the start of the reloaded file, no longer to (1, 2, 3).
    EXPECT_EQ(camera->getPosition(), glm::vec3(4, 1, 0));
    // The reloaded file names no field of view, so Home must also undo the 0.9 of the first one.
    EXPECT_NEAR(camera->getProjection()[1][1], classic->getProjection()[1][1], 1e-6f) << "the default lens";
    std::filesystem::remove_all(folder);
}

TEST_F(CDemoStateTest, BrokenWorldFailsInit)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "halvorn_demo_state_test";
    std::filesystem::create_directories(folder);
    // A number where true or false belongs: 1 must be refused and not taken as true.
    const std::string numericShadow = (folder / "numeric_shadow.json").string();
    std::ofstream(numericShadow) << R"({"point_lights": [{"position": [0, 1, 0], "color": [1, 1, 1],
        "radius": 5, "intensity": 1, "casts_shadow": 1}]})";
    // Well-formed JSON whose only trouble is a mesh file that does not exist.
    const std::string missingMesh = (folder / "missing_mesh.json").string();
    std::ofstream(missingMesh) << R"({"scene_objects": [{"mesh": "data/mesh/no_such_mesh.obj",
        "material": "data/material/demo_crate.json", "position": [0, 0, 0], "rotation": [0, 0, 0],
        "scale": [1, 1, 1]}]})";

    for (const std::string& world :
         {std::string("data/world/no_such_world.json"), numericShadow, missingMesh})
    {
        auto demo = startDemo(world, false);
        // Entering after a failed init must not crash; the engine never gets this far.
        demo->onEnter();
        // Update goes on returning true even though there is no loaded world behind it.
        EXPECT_TRUE(demo->update(0.1f));
    }
    std::filesystem::remove_all(folder);
}

// Not on the fixture, because it brings a window of its own and builds the resource and GPU
// managers on that.
TEST(CDemoStateWindowTest, CameraAspectFollowsTheWindow)
{
    if (std::getenv("DISPLAY") == nullptr)
    {
        // Without a display there is no window to be had, so this is a skip.
        GTEST_SKIP() << "no X display: run the tests under Xvfb";
    }
    auto window = std::make_unique<CGlfwWindow>();
    // Without the keyboard focus: the input tests running beside this one type into their own window.
    ASSERT_TRUE(window->init(400, 100, "demo state aspect", /*takeFocus=*/false));
    {
        // This block ends the state and the GPU manager before the window, whose graphics context
        // they work in, is destroyed.
        CResourceManager resources;
        CGraphicsResourceManager gpu;
        // Connects the two managers before the demo loads its world, so that its meshes reach the
        // GPU.
        resources.addResourceListener(&gpu);
        RecordingGraphicsSystem graphics(&gpu);
        CHeldKeysInput input;
        CDemoState demo(DemoWorld, window.get());
        ASSERT_TRUE(demo.init(&graphics, &input, &resources));
        auto aspect = [&]
        {
            const glm::mat4& projection = demo.getCamera()->getProjection();
            // A perspective matrix divides its x scale by the aspect, so y scale over x scale
            // gives the aspect back: 400 by 100 is 4.
            return projection[1][1] / projection[0][0];
        };
        EXPECT_NEAR(aspect(), 4.0f, 1e-4f) << "taken from the window at once, not 4/3";

        // Calls the window's own callback directly, so the test does not depend on a window
        // manager carrying out a resize.
        CGlfwWindow::framebufferSizeCallback(window->getGlfwWindow(), 300, 300);
        EXPECT_NEAR(aspect(), 1.0f, 1e-4f);
        // Minimised: no size, no change.
        CGlfwWindow::framebufferSizeCallback(window->getGlfwWindow(), 0, 0);
        // A size of 0 by 0 has no aspect to compute, so the last good value of 1 has to stay.
        EXPECT_NEAR(aspect(), 1.0f, 1e-4f);
    }
    glfwDestroyWindow(window->getGlfwWindow());
}

} // namespace halvorn
