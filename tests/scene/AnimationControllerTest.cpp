/*
 * Drives the movement, rotation and sine controllers with chosen time steps and reads the results
 * back from the scene. A controller is given a target index, a target kind and the scene, and each
 * update changes the record there, so the tests look at the scene and not at the controller. They
 * cover the path over time, the fields that must stay as they were, and targets or values that
 * must cause no change.
 */
#include "halvorn/scene/CMovementController.h"
#include "halvorn/scene/CRotationController.h"
#include "halvorn/scene/CScene.h"
#include "halvorn/scene/CSineTranslationController.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace halvorn
{

namespace
{
constexpr float Pi = 3.14159265f;
const glm::quat NoRotation(1.0f, 0.0f, 0.0f, 0.0f);

struct ObjectRecord
{
    ResourceId mesh = 0, material = 0;
    glm::vec3 position{0.0f}, scale{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    bool visible = false;
};

// Uses EXPECT because it returns a value; if the lookup fails, the caller gets the record as the
// scene left it.
ObjectRecord objectAt(const IScene& scene, int index)
{
    ObjectRecord r;
    EXPECT_TRUE(scene.getSceneObject(index, r.mesh, r.material, r.position, r.rotation, r.scale, r.visible));
    return r;
}

glm::vec3 lightPosition(const IScene& scene, int index)
{
    glm::vec3 position, color;
    float radius, intensity;
    bool casts;
    EXPECT_TRUE(scene.getPointLight(index, position, radius, color, intensity, casts));
    return position;
}

void run(IAnimationController& controller, float dt, int steps)
{
    for (int i = 0; i < steps; ++i)
    {
        controller.update(dt);
    }
}

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class AnimationControllerTest : public ::testing::Test
{
protected:
    // Must stay above m_object, whose initializer already adds an object to this scene.
    CScene m_scene{nullptr};
    // Hidden, scaled and with a material, so that a controller writing back anything
    // but what it read shows.
    int m_object = m_scene.addSceneObject(ResourceId{0}, {0, 0, 5}, NoRotation, glm::vec3(1));
    void SetUp() override { m_scene.setSceneObject(m_object, 3, 4, {0, 0, 5}, NoRotation, {2, 2, 2}, false); }

    // Leaves position and rotation out, so the rotation test can use it as well.
    void expectOnlyPositionChanged()
    {
        const ObjectRecord r = objectAt(m_scene, m_object);
        EXPECT_EQ(r.mesh, 3u);
        EXPECT_EQ(r.material, 4u);
        EXPECT_EQ(r.scale, glm::vec3(2));
        EXPECT_FALSE(r.visible);
    }
};
} // namespace

TEST_F(AnimationControllerTest, MovementGoesOutAlongTheDirectionAndBackAtOneUnitPerSecond)
{
    CMovementController movement(m_object, AnimationTarget::SceneObject, &m_scene, {0, 0, 2});
    // Four steps of 0.25 make one second, or one unit. The direction is 2 long, so the object goes
    // from 5 out to 7 in two seconds and is back at 5 after four; the single last step starts the
    // next cycle at 5.25.
    const float expectedZ[] = {6, 7, 6, 5, 5.25f};
    const int steps[] = {4, 4, 4, 4, 1};
    for (int i = 0; i < 5; ++i)
    {
        run(movement, 0.25f, steps[i]);
        EXPECT_NEAR(objectAt(m_scene, m_object).position.z, expectedZ[i], 1e-5f) << "leg " << i;
    }
    expectOnlyPositionChanged();
}

TEST_F(AnimationControllerTest, MovementStepLongerThanTheCycleKeepsReturning)
{
    CMovementController movement(m_object, AnimationTarget::SceneObject, &m_scene, {0, 0, 1});
    // Elapsed 5 becomes 3 after one subtraction of the cycle (2), so the step goes back.
    movement.update(5.0f);
    // The direction of a step is chosen once, for its whole length: 5 units back from z = 5 end at
    // 0, beyond the start.
    EXPECT_NEAR(objectAt(m_scene, m_object).position.z, 0.0f, 1e-5f);
    // 3 + 0.5 passes the cycle and drops to 1.5, still on the way back. Exactly 2.0 is not
    // reduced, so that step goes back too; 2.5 becomes 0.5 and the object turns outward.
    const float expectedZ[] = {-0.5f, -1.0f, -0.5f}; // elapsed 1.5, 2.0, then 0.5
    for (float z : expectedZ)
    {
        movement.update(0.5f);
        EXPECT_NEAR(objectAt(m_scene, m_object).position.z, z, 1e-5f);
    }
}

TEST_F(AnimationControllerTest, MovementWithoutLengthStandsStill)
{
    // Normalizing a zero vector would give NaN, which the exact comparison below would catch.
    CMovementController movement(m_object, AnimationTarget::SceneObject, &m_scene, {0, 0, 0});
    run(movement, 0.1f, 50);
    EXPECT_EQ(objectAt(m_scene, m_object).position, glm::vec3(0, 0, 5));
}

TEST_F(AnimationControllerTest, MovementAndSineMovePointLightsAndKeepTheirOtherFields)
{
    const int light = m_scene.addPointLight({1, 1, 1}, 7, {0.5f, 0.25f, 1}, 3, true);
    CMovementController movement(light, AnimationTarget::PointLight, &m_scene, {3, 0, 0});
    CSineTranslationController sine(light, AnimationTarget::PointLight, &m_scene, {0, 1, 0}, 2);
    CRotationController rotation(light, AnimationTarget::PointLight, &m_scene, {1, 2, 3});
    run(movement, 0.5f, 2);
    sine.update(Pi / 2);
    rotation.update(1.0f);
    // From (1, 1, 1): one second of movement adds 1 to x, and the sine adds 1 * 2 * sin(Pi / 2) =
    // 2 to y. The rotation leaves the light's position alone.
    expectNear(lightPosition(m_scene, light), {2, 3, 1}, 1e-5f);
    glm::vec3 position, color;
    float radius, intensity;
    bool casts;
    ASSERT_TRUE(m_scene.getPointLight(light, position, radius, color, intensity, casts));
    EXPECT_EQ(radius, 7.0f);
    EXPECT_EQ(color, glm::vec3(0.5f, 0.25f, 1));
    EXPECT_EQ(intensity, 3.0f);
    EXPECT_TRUE(casts);
}

TEST_F(AnimationControllerTest, RotationTurnsTheObjectAboutItsOwnAxes)
{
    // Without this tilt the object's own Y and the world's Y would be the same, and the test could
    // not tell them apart.
    const glm::quat start(glm::vec3(Pi / 2, 0, 0)); // lies tipped over about X
    m_scene.setSceneObject(m_object, 3, 4, {0, 0, 5}, start, {2, 2, 2}, false);
    // The angles are radians per second, so ten steps of 0.1 make Pi, half a turn.
    CRotationController rotation(m_object, AnimationTarget::SceneObject, &m_scene, {0, Pi, 0});
    run(rotation, 0.1f, 10);

    const glm::quat turned = objectAt(m_scene, m_object).rotation;
    // Half a turn about the object's own Y: its own Y axis stays, its own X flips.
    expectNear(turned * glm::vec3(0, 1, 0), start * glm::vec3(0, 1, 0), 1e-5f);
    expectNear(turned * glm::vec3(1, 0, 0), start * glm::vec3(-1, 0, 0), 1e-5f);
    expectOnlyPositionChanged();
    EXPECT_EQ(objectAt(m_scene, m_object).position, glm::vec3(0, 0, 5));
}

// The offset from the start must be translation * timescale * sin(t), whatever the step size.
// Steps that added up errors would drift differently at 30 and at 1000 updates per second.
TEST_F(AnimationControllerTest, SineSwingIsTheSameAtAnyUpdateRate)
{
    const glm::vec3 start(0, 0, 5);
    const glm::vec3 translation(0, 1, 0.5f);
    const float timescale = 2.0f;
    for (int rate : {30, 300, 1000})
    {
        // Puts the object back, since the swing at the previous rate left it elsewhere.
        m_scene.setSceneObject(m_object, 3, 4, start, NoRotation, {2, 2, 2}, false);
        CSineTranslationController sine(m_object, AnimationTarget::SceneObject, &m_scene, translation,
                                        timescale);
        float largest = 0.0f;
        for (int i = 0; i < 10 * rate; ++i)
        {
            sine.update(1.0f / rate);
            // Worked out from the step number and not summed, so the expected value gathers no
            // rounding error of its own.
            const float seconds = (i + 1) / static_cast<float>(rate);
            const glm::vec3 position = objectAt(m_scene, m_object).position;
            // Compares ten times a second at each rate: every 3rd, 30th or 100th step.
            if ((i + 1) % (rate / 10) == 0)
            {
                expectNear(position, start + translation * timescale * std::sin(seconds), 2e-3f);
            }
            largest = std::max(largest, glm::length(position - start));
        }
        // The swing may not exceed its amplitude, here 2 * sqrt(1.25), about 2.236.
        EXPECT_LE(largest, glm::length(translation * timescale) + 1e-3f) << rate << " updates per second";
    }
    expectOnlyPositionChanged();
}

TEST_F(AnimationControllerTest, SineWithoutTimescaleNeverMoves)
{
    CSineTranslationController sine(m_object, AnimationTarget::SceneObject, &m_scene, {0, 1, 0}, 0);
    run(sine, 0.3f, 20);
    EXPECT_EQ(objectAt(m_scene, m_object).position, glm::vec3(0, 0, 5));
}

TEST_F(AnimationControllerTest, AStepPastTheFloatRangeIsNotTaken)
{
    // Each value within a float, the sum is not: the object and the light stay where they
    // were, finite, instead of becoming infinite (and NaN in every transform after).
    const glm::vec3 farOut(3e38f, 0, 5);
    m_scene.setSceneObject(m_object, 3, 4, farOut, NoRotation, {2, 2, 2}, false);
    const int light = m_scene.addPointLight(farOut, 1.0f, glm::vec3(1), 1.0f, false);
    CSineTranslationController objectSine(m_object, AnimationTarget::SceneObject, &m_scene, {3e38f, 0, 0}, 1);
    // The largest float is about 3.4e38. After 0.2 seconds the sum would be 3e38 + 3e38 *
    // sin(0.2), about 3.6e38.
    CSineTranslationController lightSine(light, AnimationTarget::PointLight, &m_scene, {3e38f, 0, 0}, 1);
    CMovementController movement(m_object, AnimationTarget::SceneObject, &m_scene, {3e38f, 0, 0});
    // Two seconds in all, which takes the sine past its peak at Pi / 2.
    for (int i = 0; i < 20; ++i)
    {
        objectSine.update(0.1f);
        lightSine.update(0.1f);
        movement.update(0.1f);
        const glm::vec3 position = objectAt(m_scene, m_object).position;
        ASSERT_TRUE(std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z)) << i;
        ASSERT_TRUE(std::isfinite(lightPosition(m_scene, light).x)) << i;
    }
    expectOnlyPositionChanged();
}

TEST_F(AnimationControllerTest, UnknownTargetsAreLeftAlone)
{
    // Three kinds of unknown index: past the end, negative, and 0 for a light in a scene without
    // lights. The one object that exists must not be moved or turned in their place.
    CMovementController movement(5, AnimationTarget::SceneObject, &m_scene, {1, 0, 0});
    CRotationController rotation(-1, AnimationTarget::SceneObject, &m_scene, {1, 0, 0});
    CSineTranslationController sine(0, AnimationTarget::PointLight, &m_scene, {1, 0, 0}, 1);
    movement.update(0.5f);
    rotation.update(0.5f);
    sine.update(0.5f);
    EXPECT_EQ(objectAt(m_scene, m_object).position, glm::vec3(0, 0, 5));
    EXPECT_EQ(objectAt(m_scene, m_object).rotation, NoRotation);
}

} // namespace halvorn
