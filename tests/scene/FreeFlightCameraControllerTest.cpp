#include "halvorn/scene/CFirstPersonCamera.h"
#include "halvorn/scene/CFreeFlightCameraController.h"
#include "support/CHeldKeysInput.h"
#include "halvorn/window/CGlfwWindow.h"
#include "halvorn/window/Keys.h"

#include <GLFW/glfw3.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace halvorn
{

namespace
{
constexpr float QuarterPi = 0.7853982f;

std::shared_ptr<CFirstPersonCamera> cameraAlongZ()
{
    return std::make_shared<CFirstPersonCamera>(glm::vec3(0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0), 1.0f,
                                                4.0f / 3.0f, 0.1f, 100.0f);
}

class FreeFlightCameraControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_controller.setCamera(m_camera);
        m_controller.setInputProvider(&m_keys);
    }

    // One second of frames with the keys held.
    void hold(std::set<int> keys, float seconds = 1.0f)
    {
        m_keys.m_held = std::move(keys);
        // A hundred short updates instead of one long one, as in a running program; the speeds per
        // second must still add up to the full distance.
        for (int i = 0; i < 100; ++i)
        {
            m_controller.update(seconds / 100.0f);
        }
        m_keys.m_held.clear();
    }

    // A press of one of the controller's setting keys, as the engine dispatches it; what it
    // said it did.
    std::string press(int key)
    {
        for (const KeyBinding& binding : m_controller.getSettingKeys())
        {
            if (binding.key == key)
            {
                const KeyOutcome outcome = binding.act();
                EXPECT_EQ(outcome.notice, outcome.logLine);
                return outcome.notice;
            }
        }
        return "";
    }

    std::shared_ptr<CFirstPersonCamera> m_camera = cameraAlongZ();
    // Declared before m_controller and so destroyed after it: the controller's destructor takes
    // its listener out of this provider, which must still exist then.
    CHeldKeysInput m_keys;
    CFreeFlightCameraController m_controller;
};

void expectNear(const glm::vec3& actual, const glm::vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}
} // namespace

TEST_F(FreeFlightCameraControllerTest, HeldKeysMoveTwoUnitsPerSecondAndTwelveWithSpace)
{
    struct Case
    {
        const char* name;
        std::set<int> keys;
        glm::vec3 offset;
    };
    // The camera looks along +z, so left is +x. Space multiplies the speed by 6. The diagonal is
    // not normalised: two keys give 2 units on each axis, about 2.83 in all.
    const Case cases[] = {
        {"W", {Key::W}, {0, 0, 2}},
        {"S", {Key::S}, {0, 0, -2}},
        {"W and S cancel", {Key::W, Key::S}, {0, 0, 0}},
        {"A goes left", {Key::A}, {2, 0, 0}},
        {"D goes right", {Key::D}, {-2, 0, 0}},
        {"E goes up", {Key::E}, {0, 2, 0}},
        {"Q goes down", {Key::Q}, {0, -2, 0}},
        {"W with Space", {Key::W, Key::Space}, {0, 0, 12}},
        {"diagonal", {Key::W, Key::A}, {2, 0, 2}},
    };
    for (const Case& c : cases)
    {
        // The cases share one camera. None of these keys turns it, so resetting the position is
        // enough.
        m_camera->setPosition(glm::vec3(0));
        hold(c.keys);
        SCOPED_TRACE(c.name);
        expectNear(m_camera->getPosition(), c.offset);
    }
}

TEST_F(FreeFlightCameraControllerTest, ArrowsTurnOneRadianPerSecondEvenWithSpace)
{
    // If Space sped up turns as it does moves, this would be a turn of 6 radians.
    hold({Key::Right, Key::Space});
    // Turning right by 1 radian from +z heads towards -x.
    expectNear(m_camera->getForward(), {-std::sin(1.0f), 0, std::cos(1.0f)});
    hold({Key::Up, Key::Space}, 0.5f);
    EXPECT_NEAR(m_camera->getPitch(), -0.5f, 1e-4f);
    // From -0.5, two seconds down would reach 1.5; the camera stops at pi/4.
    hold({Key::Down}, 2.0f);
    EXPECT_FLOAT_EQ(m_camera->getPitch(), QuarterPi);
}

TEST_F(FreeFlightCameraControllerTest, NothingMovesWithoutCameraOrProvider)
{
    CFreeFlightCameraController noCamera;
    noCamera.setInputProvider(&m_keys);
    m_keys.m_held = {Key::W};
    noCamera.update(1.0f);
    for (const KeyBinding& binding : noCamera.getSettingKeys())
    {
        EXPECT_TRUE(binding.act().notice.empty()) << binding.keys;
    }
    noCamera.onMouseMoveEvent(10, 10);
    noCamera.onMouseMoveEvent(20, 20);

    CFreeFlightCameraController noProvider;
    noProvider.setCamera(m_camera);
    noProvider.update(1.0f);
    EXPECT_EQ(m_camera->getPosition(), glm::vec3(0));
}

TEST_F(FreeFlightCameraControllerTest, RSixTimesCyclesEveryDisplayMode)
{
    std::vector<EDisplayMode> modes;
    for (int i = 0; i < 6; ++i)
    {
        press(Key::R);
        modes.push_back(m_camera->getSettings().displayMode);
    }
    EXPECT_EQ(modes, (std::vector<EDisplayMode>{EDisplayMode::GBufferColour, EDisplayMode::Depth,
                                                EDisplayMode::LightBuffer, EDisplayMode::Normals,
                                                EDisplayMode::GodRayMask, EDisplayMode::FinalImage}));
    // A value outside the cycle goes to the final image instead of counting on to 10.
    m_camera->getSettings().displayMode = static_cast<EDisplayMode>(9);
    press(Key::R);
    EXPECT_EQ(m_camera->getSettings().displayMode, EDisplayMode::FinalImage);
}

TEST_F(FreeFlightCameraControllerTest, TCyclesTheFog)
{
    press(Key::T);
    EXPECT_EQ(m_camera->getSettings().fogType, 1);
    press(Key::T);
    press(Key::T);
    EXPECT_EQ(m_camera->getSettings().fogType, 3);
    press(Key::T);
    EXPECT_EQ(m_camera->getSettings().fogType, 0);
    m_camera->getSettings().fogType = -4;
    press(Key::T);
    EXPECT_EQ(m_camera->getSettings().fogType, 0);
}

TEST_F(FreeFlightCameraControllerTest, EffectKeysToggleOnlyThisCamerasSettings)
{
    auto other = cameraAlongZ();
    for (int key : {Key::I, Key::U, Key::P})
    {
        press(key);
    }
    const CameraSettings& s = m_camera->getSettings();
    EXPECT_FALSE(s.depthOfField);
    EXPECT_FALSE(s.fxaa);
    EXPECT_FALSE(s.godRays);
    EXPECT_TRUE(s.lensFlare);
    EXPECT_EQ(s.fogType, 0);
    EXPECT_EQ(s.displayMode, EDisplayMode::FinalImage);
    EXPECT_TRUE(other->getSettings().depthOfField);
    press(Key::I);
    EXPECT_TRUE(s.depthOfField);
}

TEST_F(FreeFlightCameraControllerTest, EachSettingKeyAnnouncesTheNewStateInWords)
{
    std::vector<std::string> heard;
    for (int key : {Key::T, Key::T, Key::T, Key::T, Key::R, Key::R, Key::R, Key::R, Key::R, Key::R, Key::I,
                    Key::I, Key::U, Key::P})
    {
        heard.push_back(press(key));
    }
    EXPECT_EQ(heard,
              (std::vector<std::string>{"fog: linear", "fog: exponential", "fog: exponential squared",
                                        "fog: none", "display: G-buffer colour", "display: depth",
                                        "display: light buffer", "display: normals", "display: god-ray mask",
                                        "display: final image", "depth of field: off", "depth of field: on",
                                        "anti-aliasing: off", "god rays: off"}));
}

TEST_F(FreeFlightCameraControllerTest, FirstMouseEventIsOnlyTheReference)
{
    m_controller.onMouseMoveEvent(400, 300);
    EXPECT_EQ(m_camera->getPitch(), 0.0f);
    expectNear(m_camera->getForward(), {0, 0, 1});

    // 100 pixels down looks down by 0.1; 100 pixels right turns right by 0.1.
    m_controller.onMouseMoveEvent(500, 400);
    EXPECT_NEAR(m_camera->getPitch(), 0.1f, 1e-6f);
    expectNear(m_camera->getForward(), {-std::sin(0.1f), 0, std::cos(0.1f)});

    // A new provider starts a new reference.
    CHeldKeysInput second;
    m_controller.setInputProvider(&second);
    EXPECT_TRUE(m_keys.m_listeners.empty());
    ASSERT_EQ(second.m_listeners.size(), 1u);
    // If the old reference still counted, 8600 pixels further down would push the pitch to its
    // limit.
    m_controller.onMouseMoveEvent(-3000, 9000);
    EXPECT_NEAR(m_camera->getPitch(), 0.1f, 1e-6f);
    // Without the reset, the jump from 9000 to 0 would tip the view up as far as it goes.
    m_controller.resetMouseReference();
    m_controller.onMouseMoveEvent(0, 0);
    EXPECT_NEAR(m_camera->getPitch(), 0.1f, 1e-6f);
    // The local provider dies before the fixture's controller, so it must be let go here; the
    // controller's destructor would otherwise unregister from a destroyed object.
    m_controller.setInputProvider(nullptr);
    EXPECT_TRUE(second.m_listeners.empty());
}

TEST_F(FreeFlightCameraControllerTest, MovesBetweenTheEndsOfIntTurnWithoutOverflow)
{
    // The provider clamps captured positions to int; a swing from one end to the other
    // is a difference that int cannot hold.
    constexpr int Far = 2147483647;
    // Sets the reference; the next event differs from it by 2 * 2147483647 = 4294967294 on each
    // axis.
    m_controller.onMouseMoveEvent(Far, -Far);
    m_controller.onMouseMoveEvent(-Far, Far);
    const glm::vec3 forward = m_camera->getForward();
    EXPECT_TRUE(std::isfinite(forward.x) && std::isfinite(forward.y) && std::isfinite(forward.z));
}

TEST(FreeFlightCameraControllerLifetimeTest, DestructionUnregisters)
{
    CHeldKeysInput keys;
    {
        CFreeFlightCameraController controller;
        controller.setInputProvider(&keys);
        EXPECT_EQ(keys.m_listeners.size(), 1u);
    }
    EXPECT_TRUE(keys.m_listeners.empty());
}

// With the real window: size changes reach the camera, and capturing the mouse does
// not turn the jump of the cursor into a turn of the view.
TEST(FreeFlightCameraControllerWindowTest, FollowsWindowSizeAndMouseCapture)
{
    if (std::getenv("DISPLAY") == nullptr)
    {
        GTEST_SKIP() << "no X display: run the tests under Xvfb";
    }
    {
        // The inner block destroys controller and window before glfwTerminate() shuts the library
        // down.
        CGlfwWindow window;
        // Without the keyboard focus: the input tests running beside this one type into their own window.
        ASSERT_TRUE(window.init(320, 240, "free flight test", /*takeFocus=*/false));
        auto camera = cameraAlongZ();
        CFreeFlightCameraController controller;
        controller.setCamera(camera);
        controller.setWindow(&window);

        // Called directly, so the test does not depend on a real resize. 800 by 400 is an aspect
        // ratio of 2, hence an x scale of half the y scale.
        CGlfwWindow::framebufferSizeCallback(window.getGlfwWindow(), 800, 400);
        const float yScale = camera->getProjection()[1][1];
        EXPECT_NEAR(camera->getProjection()[0][0], yScale / 2.0f, 1e-5f);
        // 0 / 0 would put NaN into the projection, so a size of zero keeps the last aspect ratio.
        CGlfwWindow::framebufferSizeCallback(window.getGlfwWindow(), 0, 0); // minimised
        EXPECT_NEAR(camera->getProjection()[0][0], yScale / 2.0f, 1e-5f);
        EXPECT_FALSE(std::isnan(camera->getProjection()[0][0]));

        controller.onMouseMoveEvent(10, 10);
        controller.onMouseMoveEvent(20, 10);
        const glm::vec3 heading = camera->getForward();
        // Frames go by as the demo state runs them; the mouse has nothing to do with them.
        const auto frames = [&](int count)
        {
            for (int i = 0; i < count; ++i)
            {
                // No time passes, so no key could move the camera, but the controller still sees a
                // frame go by.
                controller.update(0.0f);
            }
        };
        window.toggleMouseCapture();
        controller.onMouseMoveEvent(160, 120); // the cursor's new place, not a movement
        expectNear(camera->getForward(), heading);
        frames(3);
        controller.onMouseMoveEvent(160, 220);
        EXPECT_NEAR(camera->getPitch(), 0.1f, 1e-6f);

        // After a resize the X server moves the captured cursor into the smaller window,
        // and a poll later GLFW puts it at the new centre; after freeing it, the cursor is
        // back where it was. None of these jumps is a movement.
        const glm::vec3 before = camera->getForward();
        CGlfwWindow::framebufferSizeCallback(window.getGlfwWindow(), 400, 700);
        controller.onMouseMoveEvent(399, 300);
        // The jump comes in two parts with a frame between them. One frame later a new position is
        // still taken as a reference; three frames later the mouse counts again.
        frames(1);
        controller.onMouseMoveEvent(200, 350);
        expectNear(camera->getForward(), before);
        frames(3);
        window.toggleMouseCapture();
        controller.onMouseMoveEvent(5, 7);
        frames(1);
        controller.onMouseMoveEvent(640, 480);
        expectNear(camera->getForward(), before);
        // Once the frames have passed, the mouse turns the view again.
        frames(3);
        // 100 pixels to the right are 0.1 radian, which shifts the tip of the unit heading by
        // about 0.1, well above the 0.05 asked for.
        controller.onMouseMoveEvent(740, 480);
        EXPECT_GT(glm::length(camera->getForward() - before), 0.05f);
    }
    glfwTerminate();
}

} // namespace halvorn
