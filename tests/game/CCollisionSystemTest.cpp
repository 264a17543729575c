/*
 * Checks the box computation and the collision system through their public calls. A typical
 * collision test takes group ids from addGroup, adds bodies to them, sets the damage they give and
 * calls update, which tests the groups against each other and leaves the outcome on the bodies.
 * Reading with takeDamage also empties the sum, so the order of reads matters. The system owns the
 * bodies, and a test's plain pointer ends with the removal of its body.
 */
#include "halvorn/game/CCollisionSystem.h"
#include "halvorn/game/Box.h"
#include "halvorn/game/CCollisionBody.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace halvorn
{

namespace
{
Box unitBoxAt(float x, float y = 0.0f, float z = 0.0f)
{
    Box box;
    box.centre = glm::vec3(x, y, z);
    box.halfExtents = glm::vec3(1.0f);
    return box;
}
} // namespace

TEST(BoxTest, EnclosesEveryPointAndIgnoresTrailingPartialTriple)
{
    // The three whole points span x -3 to 2, y -4 to 2 and z 3 to 5, so x gives centre -0.5 and
    // half-extent 2.5. The two trailing 99s make no point and must not stretch the box.
    const Box box = computeBox({1, 2, 3, -3, 0, 5, 2, -4, 4, 99, 99});
    EXPECT_EQ(box.centre, glm::vec3(-0.5f, -1.0f, 4.0f));
    EXPECT_EQ(box.halfExtents, glm::vec3(2.5f, 3.0f, 1.0f));
}

TEST(BoxTest, EmptyListGivesEmptyBoxAtOrigin)
{
    const Box box = computeBox({});
    EXPECT_EQ(box.centre, glm::vec3(0.0f));
    EXPECT_EQ(box.halfExtents, glm::vec3(0.0f));
}

TEST(CollisionSystemTest, GroupIdsCountFromZero)
{
    CCollisionSystem system;
    EXPECT_EQ(system.addGroup(), 0);
    EXPECT_EQ(system.addGroup(), 1);
}

TEST(CollisionSystemTest, RefusesGroupIdsNeverHandedOut)
{
    // Two groups exist, so 0 and 1 are valid: 2 is the first id past the end, -1 lies below the
    // range and 1000 far above it.
    for (const int group : {2, -1, 1000})
    {
        CCollisionSystem system;
        system.addGroup();
        system.addGroup();
        try
        {
            system.add(unitBoxAt(0), group);
            ADD_FAILURE() << "group " << group << " was accepted";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_STREQ(error.what(), "CCollisionSystem.add: Invalid goup id") << "group " << group;
        }
        EXPECT_EQ(system.getBodyCount(), 0u) << "group " << group;
    }
}

TEST(CollisionSystemTest, BodiesOfOneGroupNeverCollide)
{
    CCollisionSystem system;
    const int group = system.addGroup();
    CCollisionBody* a = system.add(unitBoxAt(0), group);
    // The centres are only 0.5 apart, well inside the touching distance of 2, so the shared group
    // alone keeps the damage at zero.
    CCollisionBody* b = system.add(unitBoxAt(0.5f), group);
    a->setGivenDamage(10);
    b->setGivenDamage(10);
    system.update();
    EXPECT_EQ(a->takeDamage(), 0.0f);
    EXPECT_EQ(b->takeDamage(), 0.0f);
}

TEST(CollisionSystemTest, OverlapOnEveryAxisIsNeededAndTouchingCounts)
{
    struct Case
    {
        const char* name;
        glm::vec3 otherCentre;
        bool hits;
    };
    // Centres 2 apart share a face, or a corner if all three axes are at 2, and that is a hit. At
    // 2.01 in x or 2.5 in y a single axis is apart, which is enough for a miss.
    const Case cases[] = {
        {"same place", {0, 0, 0}, true},      {"touching in x", {2, 0, 0}, true},
        {"touching in z", {0, 0, -2}, true},  {"touching corner", {2, 2, 2}, true},
        {"apart in x", {2.01f, 0, 0}, false}, {"apart in y only", {0, 2.5f, 0}, false},
    };
    for (const Case& c : cases)
    {
        CCollisionSystem system;
        const int left = system.addGroup();
        const int right = system.addGroup();
        CCollisionBody* a = system.add(unitBoxAt(0), left);
        CCollisionBody* b = system.add(unitBoxAt(c.otherCentre.x, c.otherCentre.y, c.otherCentre.z), right);
        a->setGivenDamage(50);
        b->setGivenDamage(7);
        system.update();
        EXPECT_EQ(b->takeDamage(), c.hits ? 50.0f : 0.0f) << c.name;
        EXPECT_EQ(a->takeDamage(), c.hits ? 7.0f : 0.0f) << c.name;
    }
}

TEST(CollisionSystemTest, DamageAddsUpUntilTaken)
{
    CCollisionSystem system;
    const int left = system.addGroup();
    const int right = system.addGroup();
    CCollisionBody* bullet = system.add(unitBoxAt(0), left);
    CCollisionBody* enemy = system.add(unitBoxAt(1), right);
    bullet->setGivenDamage(50);
    for (int pass = 0; pass < 3; ++pass)
    {
        system.update();
    }
    // Three passes of 50 add up because nothing reads the enemy in between. The first read empties
    // the sum, so the second finds 0.
    EXPECT_EQ(enemy->takeDamage(), 150.0f);
    EXPECT_EQ(enemy->takeDamage(), 0.0f);
    EXPECT_EQ(bullet->takeDamage(), 0.0f);
}

TEST(CollisionSystemTest, RemovedBodyIsDeletedAndDealsNoDamage)
{
    for (const bool removeAttacker : {true, false})
    {
        CCollisionSystem system;
        const int left = system.addGroup();
        const int right = system.addGroup();
        CCollisionBody* bullet = system.add(unitBoxAt(0), left);
        CCollisionBody* enemy = system.add(unitBoxAt(0), right);
        bullet->setGivenDamage(50);
        enemy->setGivenDamage(50);
        // Picked before update, which deletes the marked body and leaves its pointer dangling;
        // only the survivor may be touched afterwards.
        CCollisionBody* survivor = removeAttacker ? enemy : bullet;
        (removeAttacker ? bullet : enemy)->markRemoved();
        system.update();
        EXPECT_EQ(system.getBodyCount(), 1u);
        EXPECT_EQ(survivor->takeDamage(), 0.0f);
    }
}

TEST(CollisionSystemTest, EachOfThreeGroupsMeetsTheOthers)
{
    CCollisionSystem system;
    CCollisionBody* bodies[3];
    for (int g = 0; g < 3; ++g)
    {
        bodies[g] = system.add(unitBoxAt(0), system.addGroup());
        // Damages of 1, 2 and 4 let a sum show who contributed: body 0 gets 2 + 4 = 6, body 1 gets
        // 1 + 4 = 5 and body 2 gets 1 + 2 = 3.
        bodies[g]->setGivenDamage(static_cast<float>(1 << g));
    }
    system.update();
    EXPECT_EQ(bodies[0]->takeDamage(), 6.0f);
    EXPECT_EQ(bodies[1]->takeDamage(), 5.0f);
    EXPECT_EQ(bodies[2]->takeDamage(), 3.0f);
}

TEST(CollisionSystemTest, MovingBodiesMeetWhatTheyCrossedInTheStep)
{
    // A (half-extent 1) moves in one step from its earlier centre to its box; B (half-
    // extent 1) likewise. They meet if their boxes touched at any moment in between.
    struct Case
    {
        const char* name;
        glm::vec3 aFrom;
        glm::vec3 aTo;
        glm::vec3 bFrom;
        glm::vec3 bTo;
        bool meet;
    };
    // In the corner case A follows y = x + 4.5, so when x comes within 2 of B, at x = -2, y is
    // already 2.5. A box drawn round the whole path would report a hit there. In the chase A goes
    // from 10 behind B to 15 ahead of it, and so passes through.
    const Case cases[] = {
        {"a round passing right through", {-20, 0, 0}, {20, 0, 0}, {0, 0, 0}, {0, 0, 0}, true},
        {"stopping short", {-20, 0, 0}, {-2.5f, 0, 0}, {0, 0, 0}, {0, 0, 0}, false},
        {"just touching at the end", {-20, 0, 0}, {-2, 0, 0}, {0, 0, 0}, {0, 0, 0}, true},
        {"passing beside", {-20, 2.5f, 0}, {20, 2.5f, 0}, {0, 0, 0}, {0, 0, 0}, false},
        {"diagonal that misses the corner", {-4.5f, 0, 0}, {0, 4.5f, 0}, {0, 0, 0}, {0, 0, 0}, false},
        {"diagonal through the middle", {-4, -4, 0}, {4, 4, 0}, {0, 0, 0}, {0, 0, 0}, true},
        {"both moving, crossing", {-10, 0, 0}, {10, 0, 0}, {0, -10, 0}, {0, 10, 0}, true},
        // Side by side in the same direction: they never close in.
        {"flying together apart", {0, 0, 0}, {30, 0, 0}, {0, 3, 0}, {30, 3, 0}, false},
        {"one chasing through the other", {0, 0, 0}, {30, 0, 0}, {10, 0, 0}, {15, 0, 0}, true},
        {"still and overlapping", {0.5f, 0, 0}, {0.5f, 0, 0}, {0, 0, 0}, {0, 0, 0}, true},
    };
    for (const Case& c : cases)
    {
        CCollisionSystem system;
        const int left = system.addGroup();
        const int right = system.addGroup();
        CCollisionBody* a = system.add(unitBoxAt(c.aFrom.x, c.aFrom.y, c.aFrom.z), left);
        CCollisionBody* b = system.add(unitBoxAt(c.bFrom.x, c.bFrom.y, c.bFrom.z), right);
        a->setGivenDamage(50);
        // The centre given to add stays the start of the step, so update can test the path from
        // there to the new centre.
        a->moveCentre(c.aTo);
        b->moveCentre(c.bTo);
        system.update();
        EXPECT_EQ(b->takeDamage(), c.meet ? 50.0f : 0.0f) << c.name;
        EXPECT_EQ(a->takeContacts(), c.meet ? 1 : 0) << c.name;
        EXPECT_EQ(b->takeContacts(), c.meet ? 1 : 0) << c.name;
    }
}

TEST(CollisionSystemTest, APlacedBodyIsNotSweptAndAMoveIsTestedOnce)
{
    CCollisionSystem system;
    const int left = system.addGroup();
    const int right = system.addGroup();
    CCollisionBody* a = system.add(unitBoxAt(-50), left);
    CCollisionBody* b = system.add(unitBoxAt(0), right);
    a->setGivenDamage(50);
    // A wrap round the arena edge: from one side to the other, crossing nothing.
    a->setCentre(glm::vec3(50, 0, 0));
    system.update();
    // A path from -50 to 50 would run right over b at 0, so zero damage shows that setCentre
    // leaves nothing to sweep.
    EXPECT_EQ(b->takeDamage(), 0.0f);

    a->moveCentre(glm::vec3(-50, 0, 0));
    system.update();
    EXPECT_EQ(b->takeDamage(), 50.0f);
    // Still again: the next move starts where this one ended.
    a->moveCentre(glm::vec3(-50, 0, 0));
    system.update();
    // A move to the same place has no length; damage here would mean that the crossing of the step
    // before was tested again.
    EXPECT_EQ(b->takeDamage(), 0.0f);
}

} // namespace halvorn
