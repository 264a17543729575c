/*
 * Checks what CScene stores about objects and lights, and which of them getVisibleObjects hands to
 * a CSceneQuery. A culling test adds objects, fills a query through a camera, drains the query
 * into index lists and compares those with the order of adding. The same fill writes the number of
 * rejected objects into the camera's settings, so the two results are checked together. Culling
 * hangs on one process-wide switch, so each test that sets it first creates a guard that puts the
 * old value back.
 */
#include "SceneTestSupport.h"
#include "halvorn/scene/CFirstPersonCamera.h"
#include "halvorn/scene/CScene.h"
#include "halvorn/scene/CSceneQuery.h"
#include "halvorn/scene/CStaticCamera.h"
#include "halvorn/scene/FrustumCulling.h"

#include <glm/gtc/matrix_transform.hpp>

namespace halvorn
{

namespace
{
// GLM's quaternion constructor takes w first, so this is the identity rotation.
const glm::quat NoRotation(1.0f, 0.0f, 0.0f, 0.0f);

// Empties the query's object list in the order it was filled. Reading consumes the entries, so a
// second call without another fill returns nothing.
std::vector<int> objectsOf(CSceneQuery& query)
{
    std::vector<int> indices;
    while (query.hasNextObject())
    {
        indices.push_back(query.nextObject());
    }
    return indices;
}

std::vector<int> pointLightsOf(CSceneQuery& query)
{
    std::vector<int> indices;
    while (query.hasNextPointLight())
    {
        indices.push_back(query.nextPointLight());
    }
    return indices;
}

// Looks along -z from the origin; the box is x, y in [-1, 1], z in [-10, -1]. The first
// plane, left, is x = -1 with the signed distance x + 1.
CStaticCamera boxCamera()
{
    return CStaticCamera(glm::mat4(1.0f), glm::ortho(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 10.0f), glm::vec3(0.0f));
}

// Restores the process-wide switch whatever a test did to it.
class CullingSwitchGuard
{
public:
    // Must be constructed before the test's first setFrustumCullingEnabled, or it would save the
    // changed value. Being a destructor, the restore also runs when a failed ASSERT leaves the
    // test early.
    CullingSwitchGuard() : m_saved(isFrustumCullingEnabled()) {}
    ~CullingSwitchGuard() { setFrustumCullingEnabled(m_saved); }

private:
    bool m_saved;
};
} // namespace

TEST(SceneRecordTest, NewSceneIsEmptyWithWhiteUnlitAmbient)
{
    CScene scene(nullptr);
    // The starting values differ from the expected ones, so the checks below pass only if both
    // outputs were really written.
    glm::vec3 color(0.0f);
    float intensity = -1.0f;
    EXPECT_TRUE(scene.getAmbientLight(color, intensity));
    EXPECT_EQ(color, glm::vec3(1.0f));
    EXPECT_EQ(intensity, 0.0f);

    CStaticCamera camera = boxCamera();
    // A stale count from an earlier frame: the fill must reset it to 0 even when the scene holds
    // nothing.
    camera.getSettings().culledObjects = 5;
    CSceneQuery query(200, 100);
    scene.getVisibleObjects(camera, query);
    EXPECT_EQ(query.nextObject(), -1);
    EXPECT_EQ(query.nextPointLight(), -1);
    EXPECT_EQ(query.nextDirectionalLight(), -1);
    EXPECT_EQ(camera.getSettings().culledObjects, 0);
}

TEST(SceneRecordTest, IndicesCountFromZeroAndOutOfRangeReadsWriteNothing)
{
    CScene scene(nullptr);
    EXPECT_EQ(scene.addSceneObject(ResourceId{7}, {1, 0, 0}, NoRotation, glm::vec3(1)), 0);
    EXPECT_EQ(scene.addSceneObject(ResourceId{8}, {2, 0, 0}, NoRotation, glm::vec3(1)), 1);
    EXPECT_EQ(scene.addSceneObject(ResourceId{9}, {3, 0, 0}, NoRotation, glm::vec3(1)), 2);
    EXPECT_EQ(scene.addPointLight({0, 1, 0}, 5, {1, 0, 0}, 2, true), 0);
    EXPECT_EQ(scene.addDirectionalLight({0, -1, 0}, {0, 0, 1}, 0.5f, false), 0);

    // Marker values that no record holds, so a failed read that still wrote something would show
    // up in the checks after the loops.
    ResourceId mesh = 42, material = 43;
    glm::vec3 position(-1), scale(-1), color(-1);
    glm::quat rotation(0, 0, 0, 0);
    float radius = -1, intensity = -1;
    bool visible = false, casts = false;
    // Three objects make 0 to 2 valid, so 3 is the first index past the end; for the lights below,
    // with one of each kind, it is 1.
    for (int bad : {3, -1})
    {
        EXPECT_FALSE(scene.getSceneObject(bad, mesh, material, position, rotation, scale, visible)) << bad;
    }
    for (int bad : {1, -1})
    {
        EXPECT_FALSE(scene.getPointLight(bad, position, radius, color, intensity, casts)) << bad;
        EXPECT_FALSE(scene.getDirectionalLight(bad, position, color, intensity, casts)) << bad;
    }
    EXPECT_EQ(mesh, 42u);
    EXPECT_EQ(position, glm::vec3(-1));
    EXPECT_EQ(radius, -1.0f);
    scene.setSceneObject(3, 1, 1, glm::vec3(9), NoRotation, glm::vec3(1), true); // ignored

    // The single-identifier form keeps mesh and material empty.
    ASSERT_TRUE(scene.getSceneObject(1, mesh, material, position, rotation, scale, visible));
    EXPECT_EQ(mesh, InvalidResourceId);
    EXPECT_EQ(material, InvalidResourceId);
    EXPECT_EQ(position, glm::vec3(2, 0, 0));
    EXPECT_TRUE(visible);

    ASSERT_TRUE(scene.getPointLight(0, position, radius, color, intensity, casts));
    EXPECT_EQ(position, glm::vec3(0, 1, 0));
    EXPECT_EQ(radius, 5.0f);
    EXPECT_EQ(color, glm::vec3(1, 0, 0));
    EXPECT_EQ(intensity, 2.0f);
    EXPECT_TRUE(casts);
    // Setting overwrites the record in place, so the light keeps index 0.
    scene.setPointLight(0, {4, 4, 4}, 1, {0, 1, 0}, 3, false);
    ASSERT_TRUE(scene.getPointLight(0, position, radius, color, intensity, casts));
    EXPECT_EQ(position, glm::vec3(4));
    EXPECT_FALSE(casts);

    // The first output of a directional light is its direction; the position variable is merely
    // reused to receive it.
    ASSERT_TRUE(scene.getDirectionalLight(0, position, color, intensity, casts));
    EXPECT_EQ(position, glm::vec3(0, -1, 0));
    EXPECT_EQ(color, glm::vec3(0, 0, 1));
    EXPECT_EQ(intensity, 0.5f);
}

// Adds nothing to SceneGlTest, which supplies m_gpu and addMeshOfRadius; it only gives these tests
// a suite name of their own.
class SceneBoundsTest : public SceneGlTest
{
};

TEST_F(SceneBoundsTest, RadiusIsMeshRadiusTimesLargestScaleCentredOnThePosition)
{
    CScene scene(m_gpu.get());
    const ResourceId mesh = addMeshOfRadius(2.0f);
    // The scales differ per axis, so only the largest counts: 2 * 3 = 6. The rotation must change
    // neither centre nor radius.
    const int index = scene.addSceneObject(mesh, 0, {1, 2, 3}, glm::quat(glm::vec3(0, 1, 0)), {1, 3, 2});
    glm::vec3 centre;
    float radius = 0;
    ASSERT_TRUE(scene.getBounds(index, centre, radius));
    EXPECT_EQ(centre, glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(radius, 6.0f);

    scene.setSceneObject(index, mesh, 0, {-4, 0, 0}, NoRotation, {0.5f, 0.25f, 0.5f}, true);
    ASSERT_TRUE(scene.getBounds(index, centre, radius));
    EXPECT_EQ(centre, glm::vec3(-4, 0, 0));
    EXPECT_FLOAT_EQ(radius, 1.0f);

    // A mirrored axis is still an axis of that size.
    scene.setSceneObject(index, mesh, 0, {0, 0, 0}, NoRotation, {-3, 1, 1}, true);
    ASSERT_TRUE(scene.getBounds(index, centre, radius));
    EXPECT_FLOAT_EQ(radius, 6.0f);
}

TEST_F(SceneBoundsTest, TheSphereTestPassesEarlyAndComparesStrictly)
{
    CullingSwitchGuard guard;
    setFrustumCullingEnabled(true);
    CScene scene(m_gpu.get());
    const ResourceId mesh = addMeshOfRadius(0.5f);
    const glm::vec3 one(1.0f);
    struct Case
    {
        const char* name;
        glm::vec3 position;
        bool returned;
    };
    const Case cases[] = {
        {"inside", {0, 0, -5}, true},
        {"wholly outside the left plane", {-1.6f, 0, -5}, false},
        {"exactly -r from the left plane", {-1.5f, 0, -5}, true},
        {"behind the near plane but cutting the left one", {-1, 0, 5}, true},
        {"behind the near plane only", {0, 0, 5}, false},
        {"beyond the far plane", {0, 0, -11}, false},
        {"cutting the far plane", {0, 0, -10.4f}, true},
    };
    for (const Case& c : cases)
    {
        // Added to an empty scene in table order, so an object's index is also its case's index.
        scene.addSceneObject(mesh, 0, c.position, NoRotation, one);
    }
    CStaticCamera camera = boxCamera();
    CSceneQuery query(200, 100);
    scene.getVisibleObjects(camera, query);
    const std::vector<int> returned = objectsOf(query);
    int culled = 0;
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
    {
        const bool found = std::find(returned.begin(), returned.end(), i) != returned.end();
        EXPECT_EQ(found, cases[i].returned) << cases[i].name;
        culled += cases[i].returned ? 0 : 1;
    }
    EXPECT_EQ(camera.getSettings().culledObjects, culled);
}

TEST_F(SceneBoundsTest, InvisibleObjectsAreNeitherReturnedNorCounted)
{
    CullingSwitchGuard guard;
    setFrustumCullingEnabled(true);
    CScene scene(m_gpu.get());
    const ResourceId mesh = addMeshOfRadius(0.5f);
    scene.addSceneObject(mesh, 0, {0, 0, -5}, NoRotation, glm::vec3(1));  // seen
    scene.addSceneObject(mesh, 0, {0, 0, -50}, NoRotation, glm::vec3(1)); // culled
    scene.addSceneObject(mesh, 0, {0, 0, -5}, NoRotation, glm::vec3(1));
    scene.addSceneObject(mesh, 0, {0, 0, -50}, NoRotation, glm::vec3(1));
    // Adding takes no visibility flag, so objects are hidden afterwards through the setter.
    // Objects 2 and 3 share the places of 0 and 1; if hidden ones took part, the result would be
    // {0, 2} with 2 culled.
    scene.setSceneObject(2, mesh, 0, {0, 0, -5}, NoRotation, glm::vec3(1), false);
    scene.setSceneObject(3, mesh, 0, {0, 0, -50}, NoRotation, glm::vec3(1), false);

    CStaticCamera camera = boxCamera();
    CSceneQuery query(200, 100);
    scene.getVisibleObjects(camera, query);
    EXPECT_EQ(objectsOf(query), std::vector<int>{0});
    EXPECT_EQ(camera.getSettings().culledObjects, 1);
}

// Objects added with a single identifier have no radius here: a scale of 10 does not save the one
// at the origin, whose distance to the near plane is -1. A distance of 0, as on the right plane,
// still passes.
TEST_F(SceneBoundsTest, ModelObjectsArePointsThatMustBeInsideOrOnEveryPlane)
{
    CullingSwitchGuard guard;
    setFrustumCullingEnabled(true);
    CScene scene(m_gpu.get());
    scene.addSceneObject(ResourceId{0}, {0, 0, -5}, NoRotation, glm::vec3(10)); // inside
    scene.addSceneObject(ResourceId{0}, {1, 0, -5}, NoRotation, glm::vec3(10)); // on the right plane
    scene.addSceneObject(ResourceId{0}, {0, 0, 0}, NoRotation, glm::vec3(10));  // before the near plane
    CStaticCamera camera = boxCamera();
    CSceneQuery query(200, 100);
    scene.getVisibleObjects(camera, query);
    EXPECT_EQ(objectsOf(query), (std::vector<int>{0, 1}));
    EXPECT_EQ(camera.getSettings().culledObjects, 1);
}

TEST_F(SceneBoundsTest, LightsAndTheCullingSwitch)
{
    CullingSwitchGuard guard;
    CScene scene(m_gpu.get());
    const ResourceId mesh = addMeshOfRadius(0.5f);
    scene.addSceneObject(mesh, 0, {0, 0, -5}, NoRotation, glm::vec3(1));
    scene.addSceneObject(mesh, 0, {0, 0, 50}, NoRotation, glm::vec3(1));
    scene.addPointLight({0, 0, 50}, 1, glm::vec3(1), 1, false);  // out of view
    // Its distance to the near plane is -51, which a radius of 60 covers and the radius of 1 above
    // does not.
    scene.addPointLight({0, 0, 50}, 60, glm::vec3(1), 1, false); // reaches into view
    scene.addDirectionalLight({0, -1, 0}, glm::vec3(1), 1, false);
    scene.addDirectionalLight({1, 0, 0}, glm::vec3(1), 1, false);
    CStaticCamera camera = boxCamera();

    setFrustumCullingEnabled(true);
    {
        CSceneQuery query(200, 100);
        scene.getVisibleObjects(camera, query);
        EXPECT_EQ(objectsOf(query), std::vector<int>{0});
        EXPECT_EQ(pointLightsOf(query), std::vector<int>{1});
        EXPECT_EQ(query.nextDirectionalLight(), 0);
        EXPECT_EQ(query.nextDirectionalLight(), 1);
        EXPECT_EQ(query.nextDirectionalLight(), -1);
        // Point lights are not counted as culled.
        EXPECT_EQ(camera.getSettings().culledObjects, 1);
    }
    setFrustumCullingEnabled(false);
    {
        // A fresh query, since a fill appends to what is there. The camera is kept, so its count
        // must fall from 1 back to 0.
        CSceneQuery query(200, 100);
        scene.getVisibleObjects(camera, query);
        EXPECT_EQ(objectsOf(query), (std::vector<int>{0, 1}));
        EXPECT_EQ(pointLightsOf(query), (std::vector<int>{0, 1}));
        EXPECT_EQ(camera.getSettings().culledObjects, 0);
    }
}

TEST_F(SceneBoundsTest, DemoCameraSeesWhatIsAheadAndCullsWhatIsBehind)
{
    CullingSwitchGuard guard;
    setFrustumCullingEnabled(true);
    CScene scene(m_gpu.get());
    const ResourceId mesh = addMeshOfRadius(1.0f);
    scene.addSceneObject(mesh, 0, {-5, 0, 6}, NoRotation, glm::vec3(1)); // along (-1, 0, 1)
    scene.addSceneObject(mesh, 0, {6, 0, -5}, NoRotation, glm::vec3(1)); // behind
    // The second argument acts as a point to look at: (0, 0, 1) minus (0.5, 0, 0.5) points along
    // (-1, 0, 1). Read as a direction, it would leave the first object 45 degrees off the axis and
    // out of view.
    CFirstPersonCamera camera({0.5f, 0, 0.5f}, {0, 0, 1}, {0, 1, 0}, 45.0f, 4.0f / 3.0f, 0.01f, 1000.0f);
    CSceneQuery query(200, 100);
    scene.getVisibleObjects(camera, query);
    scene.getVisibleObjects(camera, query); // a second fill appends
    EXPECT_EQ(objectsOf(query), (std::vector<int>{0, 0}));
    // Two fills list object 0 twice but still count one culled object, because each fill starts
    // the count again.
    EXPECT_EQ(camera.getSettings().culledObjects, 1);
}

} // namespace halvorn
