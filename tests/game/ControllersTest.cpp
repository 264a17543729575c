/*
 * Tests game objects together with the controllers that steer them, and also the scene object pool
 * and the aim assist, with a fake scene, a fake camera and held keys as input. An object is given
 * controllers and, where needed, a body and a scene proxy; its update lets the controllers act and
 * then pushes a changed transform to both. Where collisions are stepped too, their update runs
 * before the objects' updates, so controllers react to contacts from the previous move. Bodies
 * belong to the collision system, and the tests keep plain pointers to them.
 */
#include "GameFakes.h"

#include "halvorn/game/AGameState.h"
#include "halvorn/game/AimAssist.h"
#include "halvorn/game/CCameraController.h"
#include "halvorn/game/CCollisionBody.h"
#include "halvorn/game/CCollisionSystem.h"
#include "halvorn/game/CGameObject.h"
#include "halvorn/game/CGamePlayState.h"
#include "halvorn/game/CHealthController.h"
#include "halvorn/game/CHitFlashController.h"
#include "halvorn/game/CLinearMovementController.h"
#include "halvorn/game/CPlayerMovementController.h"
#include "halvorn/game/CRemoveOnDeathController.h"
#include "halvorn/game/CRestrictPositionController.h"
#include "halvorn/game/CRoundController.h"
#include "halvorn/game/CSceneObjectPool.h"
#include "halvorn/game/CSceneObjectProxy.h"
#include "halvorn/game/CSimpleWaypointController.h"
#include "halvorn/game/CWeaponController.h"
#include "halvorn/resource/IResourceManager.h"
#include "halvorn/resource/ResourceManagerFactory.h"
#include "halvorn/window/Keys.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace halvorn
{

namespace
{
constexpr float Tolerance = 1e-4f;

void expectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, Tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, Tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, Tolerance) << what;
}
} // namespace

TEST(GameObjectTest, UntouchedTransformIsNeverPushed)
{
    FakeScene scene;
    CCollisionSystem collisions;
    // The body starts with values unlike the object's own, so the later fit to centre 0 and
    // half-extent 1 is seen to come from setBody.
    CCollisionBody* body = collisions.add(Box{glm::vec3(7.0f), glm::vec3(3.0f)}, collisions.addGroup());
    CGameObject object;
    object.setSceneProxy(std::make_unique<CSceneObjectProxy>(
        &scene, scene.addSceneObject(1, 2, glm::vec3(5.0f), glm::quat(), glm::vec3(2.0f))));
    object.update(0.1f);
    EXPECT_EQ(scene.m_writes, 0);

    // setBody alone fits the box to the object but does not mark it changed.
    object.setBody(body);
    expectNear(body->getBox().centre, glm::vec3(0.0f), "centre");
    expectNear(body->getBox().halfExtents, glm::vec3(1.0f), "half-extents");
    object.update(0.1f);
    EXPECT_EQ(scene.m_writes, 0);
}

TEST(GameObjectTest, ChangedTransformIsPushedOnEveryUpdate)
{
    FakeScene scene;
    CCollisionSystem collisions;
    CCollisionBody* body = collisions.add(Box{}, collisions.addGroup());
    CGameObject object;
    object.setSceneProxy(std::make_unique<CSceneObjectProxy>(
        &scene, scene.addSceneObject(4, 5, glm::vec3(0.0f), glm::quat(), glm::vec3(1.0f))));
    object.setBody(body);
    object.setPosition(glm::vec3(1, 2, 3));
    object.setRotation(glm::vec3(0.0f, 1.5707964f, 0.0f));
    object.setScale(glm::vec3(0.5f));
    object.update(0.1f);
    // How many writes one update makes is left open. Twice as many after a second update shows
    // that an object once changed is pushed again, even though nothing was set in between.
    const int writesAfterFirst = scene.m_writes;
    EXPECT_GT(writesAfterFirst, 0);
    object.update(0.1f);
    EXPECT_EQ(scene.m_writes, 2 * writesAfterFirst);

    const FakeScene::Object& record = scene.m_objects[0];
    EXPECT_EQ(record.mesh, 4u);
    EXPECT_EQ(record.material, 5u);
    expectNear(record.position, glm::vec3(1, 2, 3), "position");
    expectNear(record.scale, glm::vec3(0.5f), "scale");
    // The same quarter turn about Y, from +z to +x, is checked in the pushed quaternion and in
    // getForward, so that the drawn heading and the one used for movement agree.
    expectNear(record.rotation * glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), "rotated forward");
    expectNear(object.getForward(), glm::vec3(1, 0, 0), "forward");
    expectNear(body->getBox().centre, glm::vec3(1, 2, 3), "body centre");
    expectNear(body->getBox().halfExtents, glm::vec3(0.5f), "body half-extents");
}

TEST(GameObjectTest, ForwardFollowsRotationXThenYThenZ)
{
    CGameObject object;
    // About X by -90 degrees turns +z to +y; the following Y turn leaves +y alone.
    object.setRotation(glm::vec3(-1.5707964f, 0.7f, 0.0f));
    // With Y taken first, the 0.7 turn would leave a sideways part of sin 0.7, about 0.64, in x.
    expectNear(object.getForward(), glm::vec3(0, 1, 0), "x then y");
    // About Y by 90 degrees gives +x, which Z by 90 degrees turns to +y.
    object.setRotation(glm::vec3(0.0f, 1.5707964f, 1.5707964f));
    expectNear(object.getForward(), glm::vec3(0, 1, 0), "y then z");
}

TEST(GameObjectTest, RemoveHidesSceneObjectAndReleasesBody)
{
    FakeScene scene;
    CCollisionSystem collisions;
    CCollisionBody* body = collisions.add(Box{}, collisions.addGroup());
    CGameObject object;
    object.setSceneProxy(std::make_unique<CSceneObjectProxy>(
        &scene, scene.addSceneObject(1, 1, glm::vec3(0.0f), glm::quat(), glm::vec3(1.0f))));
    object.setBody(body);
    object.remove();
    EXPECT_TRUE(object.isRemoved());
    EXPECT_FALSE(scene.m_objects[0].visible);
    // The body is only marked here and gets deleted by the collision system's next update, so it
    // can still be read, while the object has already dropped its pointer.
    EXPECT_TRUE(body->isRemoved());
    EXPECT_FALSE(object.hasBody());
}

TEST(SceneObjectProxyTest, KeepsWhatOthersWroteToTheRecord)
{
    FakeScene scene;
    CSceneObjectProxy proxy(&scene,
                            scene.addSceneObject(1, 2, glm::vec3(0.0f), glm::quat(), glm::vec3(1.0f)));
    // Written past the proxy: setPosition must change the position alone in the current record. A
    // proxy that wrote back a copy of its own would restore scale 1 and material 2.
    scene.m_objects[0].scale = glm::vec3(9.0f);
    scene.m_objects[0].material = 8;
    proxy.setPosition(glm::vec3(3.0f));
    EXPECT_EQ(scene.m_objects[0].material, 8u);
    expectNear(scene.m_objects[0].scale, glm::vec3(9.0f), "scale kept");
    expectNear(scene.m_objects[0].position, glm::vec3(3.0f), "position set");

    // Index -1 stands for no scene object, and calls on such a proxy must do nothing rather than
    // reach record 0.
    CSceneObjectProxy unlinked(&scene, -1);
    EXPECT_FALSE(unlinked.isLinked());
    unlinked.setVisible(false);
    EXPECT_TRUE(scene.m_objects[0].visible);
}

TEST(CameraControllerTest, SitsBehindAndAboveTheObject)
{
    FakeCamera camera;
    CGameObject object;
    object.addController(std::make_shared<CCameraController>(&camera));
    object.setPosition(glm::vec3(10, 20, 30));
    object.update(0.1f);
    // With the object heading along +z, the camera sits 8 behind and 2 above it, and the aim lies
    // 3 ahead, at z = 33.
    expectNear(camera.m_position, glm::vec3(10, 22, 22), "camera position");
    expectNear(camera.m_target, glm::vec3(10, 20, 33), "first look point is the aim");
}

TEST(CameraControllerTest, LookSpeedBands)
{
    // The first update finds the look point on the aim, under 2 away: speed 20.
    struct Case
    {
        const char* name;
        float aimJump;      // how far the aim moves away from the settled look point
        float expectedMove; // how far the look point follows in a frame of 1/16 s
    };
    // In 1/16 s a speed of 26 covers 1.625 and a speed of 20 covers 1.25. The limits are
    // exclusive: exactly 5 is not yet hurried and exactly 8 does not yet jump. A distance of 1 is
    // less than one step, so the look point lands on the aim instead of overshooting it.
    const Case cases[] = {
        {"over 5 hurries at 26", 6.0f, 1.625f},    {"exactly 5 keeps 20", 5.0f, 1.25f},
        {"exactly 8 still follows", 8.0f, 1.625f}, {"over 8 jumps", 8.5f, 8.5f},
        {"within one step jumps", 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        FakeCamera camera;
        CGameObject object;
        object.addController(std::make_shared<CCameraController>(&camera));
        object.update(0.0625f); // look point settles on the aim (0, 0, 3)
        object.setPosition(glm::vec3(0.0f, 0.0f, c.aimJump));
        object.update(0.0625f);
        EXPECT_NEAR(camera.m_target.z - 3.0f, c.expectedMove, Tolerance) << c.name;
    }
}

TEST(CameraControllerTest, BandBetweenTwoAndFiveKeepsThePreviousSpeed)
{
    FakeCamera camera;
    CGameObject object;
    object.addController(std::make_shared<CCameraController>(&camera));
    object.update(0.125f);
    object.setPosition(glm::vec3(0, 0, 6)); // aim at 9, 6 away: speed 26, step 3.25
    object.update(0.125f);
    ASSERT_EQ(camera.m_target.z, 6.25f);
    object.setPosition(glm::vec3(0, 0, 5.25f)); // aim exactly 2 away: 26 is kept
    object.update(0.0625f);
    // The aim is at 8.25, exactly 2 from the look point at 6.25. At the kept speed of 26 the step
    // is 1.625; a fall back to 20 would give 1.25.
    EXPECT_NEAR(camera.m_target.z, 6.25f + 1.625f, Tolerance);
}

TEST(PlayerMovementTest, KeysTurnAndClimb)
{
    struct Case
    {
        const char* name;
        std::initializer_list<int> keys;
        float expectedYaw;
        float expectedHeight;
    };
    // One frame of 0.1 s turns the ship by 0.2 rad or climbs by 2 units. Starting at 30 keeps the
    // climb clear of the height limits of 20 and 50.
    const Case cases[] = {
        {"no keys", {}, 0.0f, 30.0f},
        {"W climbs", {Key::W}, 0.0f, 32.0f},
        {"S sinks", {Key::S}, 0.0f, 28.0f},
        {"W and S cancel", {Key::W, Key::S}, 0.0f, 30.0f},
        {"A turns left", {Key::A}, 0.2f, 30.0f},
        {"D turns right", {Key::D}, -0.2f, 30.0f},
        {"A and D cancel", {Key::A, Key::D}, 0.0f, 30.0f},
    };
    for (const Case& c : cases)
    {
        CHeldKeysInput input;
        for (const int key : c.keys)
        {
            input.press(key);
        }
        CGameObject ship;
        ship.setPosition(glm::vec3(0, 30, 0));
        ship.addController(std::make_shared<CPlayerMovementController>(&input, 20.0f));
        ship.update(0.1f);
        EXPECT_NEAR(ship.getRotation().y, c.expectedYaw, Tolerance) << c.name;
        EXPECT_NEAR(ship.getPosition().y, c.expectedHeight, Tolerance) << c.name;
        // Always two units forward along the new heading.
        const glm::vec3 flat(ship.getPosition().x, 0.0f, ship.getPosition().z);
        EXPECT_NEAR(glm::length(flat), 2.0f, Tolerance) << c.name;
        // Compared with the heading after the update: the turn has to be applied before the move,
        // or A and D would still move the ship along the old heading.
        expectNear(flat / 2.0f, ship.getForward(), c.name);
    }
}

TEST(PlayerMovementTest, HeightStaysInFlightBand)
{
    for (const int key : {Key::W, Key::S})
    {
        CHeldKeysInput input;
        input.press(key);
        CGameObject ship;
        ship.setPosition(glm::vec3(0, 35, 0));
        ship.addController(std::make_shared<CPlayerMovementController>(&input, 20.0f));
        // At 2 units a frame, 100 frames would carry the ship 200 units, far beyond the 15 to
        // either limit, so it must be held there and end exactly on it.
        for (int frame = 0; frame < 100; ++frame)
        {
            ship.update(0.1f);
            ASSERT_GE(ship.getPosition().y, 20.0f);
            ASSERT_LE(ship.getPosition().y, 50.0f);
        }
        EXPECT_EQ(ship.getPosition().y, key == Key::W ? 50.0f : 20.0f);
    }
}

TEST(RestrictPositionTest, WrapsAroundTheSquare)
{
    struct Case
    {
        const char* name;
        glm::vec3 start;
        glm::vec3 expected;
    };
    // The position is set on the opposite edge and the excess is dropped: -100.5 becomes 100, not
    // 99.5. The edge itself still counts as inside, y is untouched, and x and z wrap
    // independently.
    const Case cases[] = {
        {"past min x", {-100.5f, 30, 12}, {100, 30, 12}},
        {"past max x", {101, 30, 12}, {-100, 30, 12}},
        {"past min z", {5, 40, -100.1f}, {5, 40, 100}},
        {"past max z", {5, 40, 100.1f}, {5, 40, -100}},
        {"past both", {-101, 25, 101}, {100, 25, -100}},
        {"on the edge stays", {-100, 25, 100}, {-100, 25, 100}},
    };
    for (const Case& c : cases)
    {
        CGameObject object;
        object.setPosition(c.start);
        object.addController(std::make_shared<CRestrictPositionController>(glm::vec2(-100), glm::vec2(100)));
        object.update(0.1f);
        expectNear(object.getPosition(), c.expected, c.name);
    }
}

TEST(WaypointTest, TimerRunsOnlyOnTheTarget)
{
    AGameState state;
    CGameObject object;
    object.setPosition(glm::vec3(0, 0, 10));
    object.addController(std::make_shared<CSimpleWaypointController>(glm::vec3(0), 5.0f, &state));
    object.update(1.0f); // 5 of 10 units
    expectNear(object.getPosition(), glm::vec3(0, 0, 5), "half way");
    object.update(1.0f); // step 5 is not over distance 5: moves onto it without the snap
    EXPECT_EQ(object.getPosition(), glm::vec3(0));
    // On target from here: 5 s of waiting, counted from the next update.
    for (int second = 0; second < 4; ++second)
    {
        object.update(1.0f);
        EXPECT_FALSE(state.isFinished()) << second;
    }
    object.update(1.0f);
    EXPECT_TRUE(state.isFinished());
    EXPECT_EQ(state.getNextState(), "lose");
}

TEST(WaypointTest, PushedOffTheTargetNeverCounts)
{
    AGameState state;
    CGameObject object;
    object.setPosition(glm::vec3(-95, 25, 0));
    // The target lies just beyond the wrap, as for the game's later enemies.
    object.addController(std::make_shared<CRestrictPositionController>(glm::vec2(-100), glm::vec2(100)));
    // At 1.5 units a frame the object comes to -101 after a few frames and is then set back to x =
    // 100, which is 201 units from the target, so the wait cannot add up. The 2000 frames are 200
    // s, time for many such crossings.
    object.addController(std::make_shared<CSimpleWaypointController>(glm::vec3(-101, 25, 0), 15.0f, &state));
    for (int frame = 0; frame < 2000; ++frame)
    {
        object.update(0.1f);
    }
    EXPECT_FALSE(state.isFinished());
}

TEST(HealthTest, TakesBodyDamageAndDiesAtZero)
{
    CCollisionSystem collisions;
    CCollisionBody* body = collisions.add(Box{}, collisions.addGroup());
    auto health = std::make_shared<CHealthController>(100.0f);
    CGameObject enemy;
    enemy.addController(health);
    enemy.setBody(body);
    body->addTakenDamage(50);
    enemy.update(0.1f);
    EXPECT_EQ(health->getHealth(), 50.0f);
    EXPECT_FALSE(enemy.isDead());
    body->addTakenDamage(50);
    enemy.update(0.1f);
    EXPECT_TRUE(enemy.isDead());
    // The controller took the damage out of the body; had it only looked, the same 50 would be
    // subtracted again in the next frame.
    EXPECT_EQ(body->takeDamage(), 0.0f);
}

TEST(RemoveOnDeathTest, CountsTheKillOnceAndRemoves)
{
    CGamePlayState state;
    CGameObject enemy;
    enemy.addController(std::make_shared<CRemoveOnDeathController>(&state));
    enemy.update(0.1f);
    EXPECT_FALSE(enemy.isRemoved());
    enemy.markDead();
    enemy.update(0.1f);
    // The second update after the death must not count the kill again, although the object is
    // still dead.
    enemy.update(0.1f);
    EXPECT_TRUE(enemy.isRemoved());
    EXPECT_EQ(state.getKillCount(), 1);
}

// Gives each test a player with a weapon, owned by the state. A bullet's proxy hides its scene
// object and returns it to the pool when it is destroyed, so scene and pool must outlive the
// objects in the state.
class WeaponTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_resources = createResourceManager();
        m_bulletMesh =
            m_resources->addMesh({-1, -1, -2, 1, 1, 2}, {0, 1, 0}, {}, {}, EPrimitiveType::Triangles);
        m_group = m_collisions.addGroup();
        auto player = std::make_unique<CGameObject>();
        // The state takes ownership below, so a plain pointer is kept for the tests to turn the
        // player.
        m_player = player.get();
        m_player->addController(std::make_shared<CWeaponController>(
            &m_input, &m_state, &m_pool, m_bulletMesh, 7, m_resources.get(), &m_collisions, m_group));
        m_player->setPosition(glm::vec3(0, 20, 0));
        m_state.addGameObject(std::move(player));
    }

    CHeldKeysInput m_input;
    FakeScene m_scene;
    CSceneObjectPool m_pool{&m_scene};
    CCollisionSystem m_collisions;
    // After the pool and the bodies, so that its objects go first.
    AGameState m_state;
    std::shared_ptr<IResourceManager> m_resources;
    ResourceId m_bulletMesh = InvalidResourceId;
    int m_group = 0;
    CGameObject* m_player = nullptr;
};

TEST_F(WeaponTest, HeldSpaceFiresEveryCooldownAndAtOnceAfterAPause)
{
    m_input.press(Key::Space);
    std::vector<std::size_t> shots;
    for (int frame = 0; frame < 6; ++frame)
    {
        m_state.update(0.25f);
        // A shot adds one scene object as long as no earlier bullet has ended and freed its
        // record, so the size counts the shots.
        shots.push_back(m_scene.m_objects.size());
    }
    // 0.3 s of cooldown at 0.25 s a frame: every second frame.
    EXPECT_EQ(shots, (std::vector<std::size_t>{1, 1, 2, 2, 3, 3}));

    m_input.release(Key::Space);
    m_state.update(0.25f);
    m_input.press(Key::Space);
    // After the frame without the key the last shot lies 0.5 s back, past the cooldown, so even a
    // frame of 0.01 s fires.
    m_state.update(0.01f);
    EXPECT_EQ(m_scene.m_objects.size(), 4u);
}

TEST_F(WeaponTest, BulletFliesInTheFrameItIsFired)
{
    m_player->setRotation(glm::vec3(0.0f, 1.5707964f, 0.0f)); // facing +x
    m_input.press(Key::Space);
    m_state.update(0.1f);
    ASSERT_EQ(m_state.getGameObjectCount(), 2u);
    ASSERT_EQ(m_scene.m_objects.size(), 1u);
    const FakeScene::Object& bullet = m_scene.m_objects[0];
    // Fired two units ahead, then five units of this frame's flight at 50 per second.
    expectNear(bullet.position, glm::vec3(7, 20, 0), "bullet position");
    EXPECT_EQ(bullet.mesh, m_bulletMesh);
    EXPECT_EQ(bullet.material, 7u);
    EXPECT_EQ(m_collisions.getBodyCount(), 1u);

    // The bullet deals 50 to what it overlaps: its box is its unit scale about its position.
    const int other = m_collisions.addGroup();
    // In x this box spans 7.5 to 8.5 and the bullet's spans 6 to 8, so they overlap.
    CCollisionBody* target = m_collisions.add(Box{glm::vec3(8.0f, 20, 0), glm::vec3(0.5f)}, other);
    m_collisions.update();
    EXPECT_EQ(target->takeDamage(), 50.0f);
}

TEST(RoundTest, SpentWhenItStrikesFliesItsRangeOrLeavesTheArena)
{
    struct Case
    {
        const char* name;
        glm::vec3 start;
        glm::vec3 direction;
        bool target;
        // Updates of 0.1 s (5 m each) until the round is gone; 0 for never (in 40).
        int goneAfter;
    };
    // The arena ends at 100 with the edge still inside: from 80 the round is at 100 after four
    // updates and at 105 after the fifth. From -90 it is past -100 after the third.
    const Case cases[] = {
        // Range 150 m, counted from where its first update left it: 150 m on after the
        // 31st update, past it in the 32nd.
        {"flies its range", {0, 30, -90}, {0, 0, 1}, false, 32},
        {"leaves the arena", {0, 30, 80}, {0, 0, 1}, false, 5},
        {"leaves the arena sideways", {-90, 30, 0}, {-1, 0, 0}, false, 3},
        {"strikes what is in its way", {0, 30, -90}, {0, 0, 1}, true, 4},
    };
    for (const Case& c : cases)
    {
        CCollisionSystem collisions;
        const int rounds = collisions.addGroup();
        const int ships = collisions.addGroup();
        if (c.target)
        {
            // The boxes touch when the round is 12 - 0.5 - 1 = 10.5 along its way. Its third move
            // goes from 10 to 15 and crosses that point, the collision pass of the fourth turn
            // finds it, and the round's update right after removes it.
            collisions.add(Box{c.start + c.direction * 12.0f, glm::vec3(0.5f)}, ships);
        }
        CGameObject round;
        round.addController(std::make_shared<CLinearMovementController>(c.direction, 50.0f));
        round.addController(std::make_shared<CRoundController>(150.0f));
        round.setPosition(c.start);
        // The body comes after the position, so that setBody fits it at the start; a position set
        // later would reach it as a move from the origin.
        round.setBody(collisions.add(Box{}, rounds));
        int gone = 0;
        for (int update = 1; update <= 40 && gone == 0; ++update)
        {
            collisions.update();
            round.update(0.1f);
            gone = round.isRemoved() ? update : 0;
        }
        EXPECT_EQ(gone, c.goneAfter) << c.name;
        EXPECT_FALSE(round.hasBody()) << c.name << ": the body goes with the round";
    }
}

TEST(SceneObjectPoolTest, HandsBackHiddenObjectsInsteadOfAddingMore)
{
    FakeScene scene;
    CSceneObjectPool pool(&scene);
    auto first = pool.acquire(1, 2, glm::vec3(1.0f), glm::vec3(2.0f));
    auto second = pool.acquire(3, 4, glm::vec3(5.0f), glm::vec3(1.0f));
    ASSERT_EQ(scene.m_objects.size(), 2u);
    const int firstIndex = first->getIndex();
    // Destroying the proxy is what releases the record: it is hidden and becomes free in the pool.
    first.reset();
    EXPECT_FALSE(scene.m_objects[firstIndex].visible) << "a released object is hidden at once";
    EXPECT_EQ(pool.getFreeCount(), 1u);

    // The next one reuses the hidden record, rewritten whole.
    auto third = pool.acquire(7, 8, glm::vec3(9.0f), glm::vec3(3.0f));
    EXPECT_EQ(third->getIndex(), firstIndex);
    EXPECT_EQ(scene.m_objects.size(), 2u);
    const FakeScene::Object& record = scene.m_objects[firstIndex];
    EXPECT_TRUE(record.visible);
    EXPECT_EQ(record.mesh, 7u);
    EXPECT_EQ(record.material, 8u);
    expectNear(record.position, glm::vec3(9.0f), "position");
    expectNear(record.scale, glm::vec3(3.0f), "scale");
    // The w part comes first in this constructor, so this is no rotation. acquire is given none,
    // and a rotation left by the previous user must not show through.
    EXPECT_EQ(record.rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(pool.getSceneObjectCount(), 2u);

    // A thousand short-lived objects need one record more, not a thousand.
    for (int i = 0; i < 1000; ++i)
    {
        // The proxy ends with each pass and frees its record for the next one. The first pass
        // finds nothing free, as second and third still hold theirs, hence a total of 3.
        auto brief = pool.acquire(1, 1, glm::vec3(0.0f), glm::vec3(1.0f));
    }
    EXPECT_EQ(scene.m_objects.size(), 3u);
}

TEST(HitFlashTest, AContactFlashesTheObjectOnceAndTellsTheState)
{
    FakeScene scene;
    CSceneObjectPool pool(&scene);
    CCollisionSystem collisions;
    CCollisionBody* body = collisions.add(Box{}, collisions.addGroup());
    CGamePlayState state;
    CGameObject enemy;
    enemy.setSceneProxy(pool.acquire(1, 5, glm::vec3(0.0f), glm::vec3(1.0f)));
    enemy.addController(std::make_shared<CHitFlashController>(&state, 5, 9));
    enemy.setBody(body);
    const ResourceId& material = scene.m_objects[0].material;

    enemy.update(0.05f);
    EXPECT_EQ(material, 5u) << "no contact, no flash";
    // Before the first hit the time since it reads as very long, so that it cannot be taken for a
    // recent one.
    EXPECT_GT(state.readHud().sinceHit, 100.0f);
    // Contacts in three steps in a row, as a ship ramming: one hit, one flash.
    for (int step = 0; step < 3; ++step)
    {
        body->addContact();
        enemy.update(0.05f);
        EXPECT_EQ(material, 9u) << "step " << step;
    }
    EXPECT_EQ(state.readHud().sinceHit, 0.0f);
    // The flash lasts a moment after the last contact, then the own look comes back.
    enemy.update(0.1f);
    EXPECT_EQ(material, 9u);
    enemy.update(0.1f);
    // The flash is still on 0.1 s after the last contact and over by 0.2 s.
    EXPECT_EQ(material, 5u);

    // A dead object is not flashed: its removal shows the kill.
    enemy.markDead();
    body->addContact();
    enemy.update(0.05f);
    EXPECT_EQ(material, 5u);
}

TEST(AimAssistTest, TakesTheEnemyNearestTheHeadingWithinReach)
{
    // The ship at the origin heading +z; a round at 50 m/s.
    struct Case
    {
        const char* name;
        std::vector<glm::vec3> enemies;
        int chosen; // index, -1 for straight ahead
    };
    const float off = std::tan(0.1f) * 40.0f; // 0.1 rad to the side at 40 m
    // Sideways, 0.1 rad is accepted and 0.2 refused. A height of 8 at 40 m is just under 0.2 rad
    // and accepted, while 20 is about 0.46 and refused. In the last case the second enemy is twice
    // as far but only about 0.01 rad off the heading, against 0.1 for the first, so the angle
    // decides and not the distance.
    const Case cases[] = {
        {"dead ahead", {{0, 0, 40}}, 0},
        {"a little to the side", {{off, 0, 40}}, 0},
        {"too far to the side", {{std::tan(0.2f) * 40.0f, 0, 40}}, -1},
        {"behind", {{0, 0, -40}}, -1},
        {"beyond reach", {{0, 0, 130}}, -1},
        {"too steep above", {{0, 20, 40}}, -1},
        {"a little above", {{0, 8, 40}}, 0},
        {"the one nearer the heading", {{off, 0, 40}, {-0.2f * off, 0, 80}}, 1},
    };
    for (const Case& c : cases)
    {
        std::vector<std::unique_ptr<CGameObject>> owned;
        std::vector<CGameObject*> enemies;
        for (const glm::vec3& p : c.enemies)
        {
            owned.push_back(std::make_unique<CGameObject>());
            owned.back()->setPosition(p);
            enemies.push_back(owned.back().get());
        }
        // These enemies have no body and so show no motion, which makes the expected direction the
        // straight line to them. Without a choice the heading comes back unchanged beside a null
        // target.
        const AimChoice aim = chooseAim(glm::vec3(0.0f), glm::vec3(0, 0, 1), enemies, 50.0f, 1.0f / 120.0f);
        if (c.chosen < 0)
        {
            EXPECT_EQ(aim.target, nullptr) << c.name;
            expectNear(aim.direction, glm::vec3(0, 0, 1), c.name);
        }
        else
        {
            EXPECT_EQ(aim.target, enemies[c.chosen]) << c.name;
            expectNear(aim.direction, glm::normalize(c.enemies[c.chosen]), c.name);
        }
    }
}

TEST(AimAssistTest, LeadsAMovingEnemySoThatTheRoundMeetsIt)
{
    // An enemy 40 m ahead crossing from left to right at 15 m/s, as its body's last step says.
    CCollisionSystem collisions;
    const int rounds = collisions.addGroup();
    const int ships = collisions.addGroup();
    CGameObject enemy;
    enemy.setPosition(glm::vec3(-2, 0, 40));
    enemy.setScale(glm::vec3(0.5f));
    CCollisionBody* body = collisions.add(Box{}, ships);
    // The body is fitted at x = -2 before the enemy moves, so that the update below gives it a
    // step to read the speed from.
    enemy.setBody(body);
    const float step = 1.0f / 120.0f;
    // One step at 15 m/s is 0.125 units; divided by the step time of 1/120 s it gives the speed
    // back.
    enemy.setPosition(glm::vec3(-2.0f + 15.0f * step, 0, 40));
    enemy.update(step);
    const std::vector<CGameObject*> enemies{&enemy};
    const AimChoice aim = chooseAim(glm::vec3(0.0f), glm::vec3(0, 0, 1), enemies, 50.0f, step);
    ASSERT_EQ(aim.target, &enemy);
    // The enemy is at x = -1.875, still left of the heading, so a direct shot would point left. At
    // 50 m/s the round needs about 0.83 s, in which the enemy gets to about x = 10.5.
    EXPECT_GT(aim.direction.x, 0.0f) << "aimed ahead of the enemy, to its right";

    // Flown step by step, the round and the enemy meet.
    CGameObject round;
    round.addController(std::make_shared<CLinearMovementController>(aim.direction, 50.0f));
    round.addController(std::make_shared<CRoundController>(150.0f));
    round.setPosition(glm::vec3(0.0f));
    round.setBody(collisions.add(Box{}, rounds));
    enemy.addController(std::make_shared<CLinearMovementController>(glm::vec3(1, 0, 0), 15.0f));
    // The 240 steps are 2 s, or 100 units of flight, which is less than the range of 150, so the
    // range cannot end the round in this loop.
    for (int i = 0; i < 240 && !round.isRemoved(); ++i)
    {
        collisions.update();
        round.update(step);
        enemy.update(step);
    }
    EXPECT_TRUE(round.isRemoved());
    // Half-extents of 1 and 0.5 make the boxes touch about 1.5 before z = 40, and the bound of 2
    // leaves room for that.
    EXPECT_LT(std::fabs(round.getPosition().z - 40.0f), 2.0f) << "spent on the enemy, not at the end of its range";
}

} // namespace halvorn
