/*
 * Checks the plain, static and first-person cameras through the matrices, position, angles and
 * settings they hand back. The movement and turning tests start at the origin heading along +z,
 * where left is +x, then recover the viewing direction from the view matrix, so angles and matrix
 * are held against each other. Results of trigonometry are compared within a tolerance, values
 * that must pass through untouched exactly.
 */
#include "halvorn/scene/CCamera.h"
#include "halvorn/scene/CFirstPersonCamera.h"
#include "halvorn/scene/CStaticCamera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace halvorn
{

namespace
{
constexpr float QuarterPi = 0.7853982f;
constexpr float Eps = 1e-5f;

// The offset from eye to target is (-0.5, 0, 0.5), which normalises to (-0.7071, 0, 0.7071): a
// level, diagonal view.
CFirstPersonCamera demoCamera()
{
    return CFirstPersonCamera({0.5f, 0.0f, 0.5f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, 45.0f, 4.0f / 3.0f,
                              0.01f, 1000.0f);
}

CFirstPersonCamera cameraLookingAlongZ()
{
    return CFirstPersonCamera({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, 1.0f, 1.0f, 0.1f,
                              100.0f);
}

// The view maps the eye to the origin and its viewing direction to -z.
glm::vec3 viewDirection(const ICamera& camera)
{
    // With w = 0 the inverse view turns the vector without moving it, so the eye's position does
    // not leak into the direction.
    const glm::mat4 inverse = glm::inverse(camera.getView());
    return glm::normalize(glm::vec3(inverse * glm::vec4(0.0f, 0.0f, -1.0f, 0.0f)));
}
} // namespace

TEST(CameraTest, PlainAndStaticCamerasReturnWhatTheyWereGiven)
{
    CCamera plain;
    EXPECT_EQ(plain.getView(), glm::mat4(1.0f));
    EXPECT_EQ(plain.getProjection(), glm::mat4(1.0f));
    EXPECT_EQ(plain.getPosition(), glm::vec3(0.0f));

    // Neither matrix is the identity, so a camera that ignored its arguments would fail.
    const glm::mat4 view = glm::lookAt(glm::vec3(1, 2, 3), glm::vec3(0), glm::vec3(0, 1, 0));
    const glm::mat4 projection = glm::perspective(1.0f, 2.0f, 0.5f, 50.0f);
    CStaticCamera fixed(view, projection, {1, 2, 3});
    EXPECT_EQ(fixed.getView(), view);
    EXPECT_EQ(fixed.getProjection(), projection);
    EXPECT_EQ(fixed.getPosition(), glm::vec3(1, 2, 3));
}

TEST(CameraTest, SettingsStartAtTheirDefaultsAndAreTheCamerasOwn)
{
    CCamera first;
    CCamera second;
    const CameraSettings& s = first.getSettings();
    EXPECT_EQ(s.fogType, 0);
    EXPECT_EQ(s.displayMode, EDisplayMode::FinalImage);
    EXPECT_TRUE(s.depthOfField);
    EXPECT_FLOAT_EQ(s.focusNear, 0.5f);
    EXPECT_FLOAT_EQ(s.blurNear, 0.1f);
    EXPECT_FLOAT_EQ(s.focusFar, 10.0f);
    EXPECT_FLOAT_EQ(s.blurFar, 150.0f);
    EXPECT_TRUE(s.fxaa);
    EXPECT_TRUE(s.lensFlare);
    EXPECT_TRUE(s.godRays);
    EXPECT_FALSE(s.celShading);
    EXPECT_EQ(s.culledObjects, 0);

    first.getSettings().fogType = 2;
    EXPECT_EQ(second.getSettings().fogType, 0);
    // The count is a statistic the scene writes while holding the camera read-only.
    const ICamera& readOnly = first;
    // The write goes through a const ICamera, so it stops compiling if the field can no longer be
    // changed on a read-only camera. Reading 7 back shows that it reached the camera's own
    // settings, not a copy.
    readOnly.getSettings().culledObjects = 7;
    EXPECT_EQ(first.getSettings().culledObjects, 7);
}

TEST(CameraTest, DemoCameraLooksDiagonallyWithoutPitch)
{
    const CFirstPersonCamera camera = demoCamera();
    EXPECT_NEAR(camera.getForward().x, -0.7071068f, Eps);
    EXPECT_NEAR(camera.getForward().z, 0.7071068f, Eps);
    EXPECT_FLOAT_EQ(camera.getPitch(), 0.0f);
    EXPECT_EQ(camera.getPosition(), glm::vec3(0.5f, 0.0f, 0.5f));

    const glm::vec3 direction = viewDirection(camera);
    EXPECT_NEAR(direction.x, -0.7071068f, Eps);
    EXPECT_NEAR(direction.y, 0.0f, Eps);
    EXPECT_NEAR(direction.z, 0.7071068f, Eps);
    // A field of view of 45 is taken as radians: y scale 1 / tan(22.5).
    EXPECT_NEAR(camera.getProjection()[1][1], 1.7925773f, 1e-4f);
}

TEST(CameraTest, PitchIsClampedToAQuarterTurnEachWay)
{
    CFirstPersonCamera camera = cameraLookingAlongZ();
    // 1.0 is past the limit of 0.7854 and stops there, which tilts the view to y = -sin(pi/4) =
    // -0.7071.
    camera.pitch(1.0f);
    EXPECT_FLOAT_EQ(camera.getPitch(), QuarterPi);
    // Positive pitch looks down.
    EXPECT_NEAR(viewDirection(camera).y, -0.7071068f, Eps);
    // Counted from the limit this asks for 0.7854 - 2 = -1.2146, which is cut to the opposite
    // limit.
    camera.pitch(-2.0f);
    EXPECT_FLOAT_EQ(camera.getPitch(), -QuarterPi);
    EXPECT_NEAR(viewDirection(camera).y, 0.7071068f, Eps);
}

TEST(CameraTest, MovesFollowTheHorizontalHeadingWhateverThePitch)
{
    CFirstPersonCamera camera = cameraLookingAlongZ();
    // Looking 45 degrees down, a step along the view would end at y = -0.7071, z = 0.7071; the
    // expected step is the whole unit along z at constant height.
    camera.pitch(QuarterPi);
    camera.moveForward(1.0f);
    EXPECT_NEAR(camera.getPosition().x, 0.0f, Eps);
    EXPECT_NEAR(camera.getPosition().y, 0.0f, Eps);
    EXPECT_NEAR(camera.getPosition().z, 1.0f, Eps);

    camera.moveLeft(2.0f); // left of +z is +x
    camera.moveUp(3.0f);
    // Takes back the step forward: z goes from 1 to 0, while x = 2 and y = 3 stay.
    camera.move({0.0f, 0.0f, -1.0f});
    EXPECT_NEAR(camera.getPosition().x, 2.0f, Eps);
    EXPECT_NEAR(camera.getPosition().y, 3.0f, Eps);
    EXPECT_NEAR(camera.getPosition().z, 0.0f, Eps);
    // The view follows the position: the eye maps to the origin.
    const glm::vec4 eye = camera.getView() * glm::vec4(camera.getPosition(), 1.0f);
    EXPECT_NEAR(glm::length(glm::vec3(eye)), 0.0f, Eps);
}

TEST(CameraTest, YawTurnsTheHeadingLeft)
{
    CFirstPersonCamera camera = cameraLookingAlongZ();
    camera.yaw(1.5707964f);
    EXPECT_NEAR(camera.getForward().x, 1.0f, Eps);
    EXPECT_NEAR(camera.getForward().z, 0.0f, Eps);
    EXPECT_NEAR(viewDirection(camera).x, 1.0f, Eps);
    // Turning left sends what was straight ahead to the right of the screen.
    CFirstPersonCamera slightlyLeft = cameraLookingAlongZ();
    slightlyLeft.yaw(0.1f);
    // Dividing by w gives the place on the screen: about tan(0.1) / tan(0.5) = 0.18, to the right
    // of the centre at 0.
    const glm::vec4 shifted = slightlyLeft.getProjection() * slightlyLeft.getView() * glm::vec4(0, 0, 1, 1);
    EXPECT_GT(shifted.x / shifted.w, 0.0f);

    // Rotate and roll are not supported and change nothing.
    const glm::mat4 before = camera.getView();
    camera.rotate(1.0f, {0, 0, 1});
    camera.roll(1.0f);
    EXPECT_EQ(camera.getView(), before);
}

TEST(CameraTest, LookAtMapsStraightUpAndDownToThePitchLimits)
{
    CFirstPersonCamera camera = cameraLookingAlongZ();
    // The pitch is not the angle to the target: 45 degrees down becomes 30, and only straight down
    // reaches asin(1 / sqrt 2) = 45 degrees, the limit.
    camera.lookAt({0, 0, 0}, {0, -1, 1}, {0, 1, 0}); // 45 degrees down
    EXPECT_NEAR(camera.getPitch(), 0.5235988f, Eps); // -asin(-0.7071 / sqrt 2) = pi/6

    // Not a valid target, but the camera keeps its heading instead of turning to NaN.
    camera.lookAt({0, 5, 0}, {0, 1, 0});
    // Straight up has no horizontal part to take a heading from, so +z is kept and only the pitch
    // goes to its limit.
    EXPECT_NEAR(camera.getPitch(), -QuarterPi, Eps);
    EXPECT_NEAR(camera.getForward().z, 1.0f, Eps);
    EXPECT_FALSE(std::isnan(camera.getView()[0][0]));
}

TEST(CameraTest, NewAspectRatioChangesOnlyTheHorizontalScale)
{
    CFirstPersonCamera camera = demoCamera();
    const glm::mat4 before = camera.getProjection();
    // Only the ratio differs, from 4/3 to 2, so the x scale drops from 1.7926 / 1.3333 = 1.3444 to
    // 0.8963.
    camera.setProjection(camera.getFieldOfView(), 2.0f, camera.getNearPlane(), camera.getFarPlane());
    const glm::mat4 after = camera.getProjection();
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 4; ++row)
        {
            if (column == 0 && row == 0)
            {
                EXPECT_NE(after[0][0], before[0][0]);
                EXPECT_NEAR(after[0][0], 1.7925773f / 2.0f, 1e-4f);
            }
            else
            {
                // The other entries depend on the field of view and the two planes alone, so they
                // must come out exactly the same.
                EXPECT_EQ(after[column][row], before[column][row]) << column << "," << row;
            }
        }
    }
    EXPECT_FLOAT_EQ(camera.getFieldOfView(), 45.0f);
    EXPECT_FLOAT_EQ(camera.getNearPlane(), 0.01f);
    EXPECT_FLOAT_EQ(camera.getFarPlane(), 1000.0f);
}

} // namespace halvorn
