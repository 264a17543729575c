/*
 * Checks how a JSON world file becomes scene objects, lights, animations and a start camera, and
 * what is logged when it cannot. Small helpers build the JSON text from valid default fields with
 * a few changes, the fixture writes it to a temporary folder and loads it, and the tests read the
 * scene back through its getters and compare the captured log lines. A fault ends the load with
 * one line, while a member that is merely useless gives a warning and the load goes on. Log, scene
 * and animation list live as long as one test, so loops over cases clear what they count.
 */
#include "SceneTestSupport.h"
#include "halvorn/base/FileReading.h"
#include "halvorn/resource/LoadBudgets.h"
#include "halvorn/scene/CMovementController.h"
#include "halvorn/scene/CRotationController.h"
#include "halvorn/scene/CScene.h"
#include "halvorn/scene/CSceneLoader.h"
#include "halvorn/scene/CSineTranslationController.h"
#include "halvorn/scene/WorldFileMembers.h"
#include "support/MemberExamples.h"

#include <cmath>
#include <filesystem>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace halvorn
{

namespace
{
using Fields = std::map<std::string, std::string>;
using AnimationList = std::vector<std::shared_ptr<IAnimationController>>;

// A valid object entry, so that a case needs to state only what it changes. The paths are relative
// to the folder that holds tests/, not to the temporary folder the world file is written to.
const Fields ObjectFields{{"mesh", R"("tests/scene/data/triangle.obj")"},
                          {"material", R"("tests/scene/data/plain.json")"},
                          {"position", "[1, 2, 3]"},
                          {"rotation", "[0, 0, 0]"},
                          {"scale", "[1, 1, 1]"}};
// The numbers are kept as JSON text rather than as values, so a case can put a string, a short
// list or an out-of-range number in their place.
const Fields PointLightFields{{"position", "[0, 5, 0]"},
                              {"color", "[1, 0.5, 0]"},
                              {"radius", "20"},
                              {"intensity", "1"},
                              {"casts_shadow", "true"}};
const Fields DirectionalLightFields{
    {"direction", "[-1, -1, 0]"}, {"color", "[1, 1, 1]"}, {"intensity", "0.5"}, {"casts_shadow", "false"}};

// A JSON object from the fields with the changes applied; an empty value drops the key.
std::string entry(Fields fields, const Fields& changes = {})
{
    // A key that is not among the defaults is added, which is how animations and misspelt members
    // get into an entry.
    for (const auto& [key, value] : changes)
    {
        fields[key] = value;
    }
    std::string text = "{";
    for (const auto& [key, value] : fields)
    {
        if (!value.empty())
        {
            // The text holds only the opening brace before the first member, so a size above 1
            // means a comma is due. Members come out in the map's sorted order, not in the order
            // they were written in the test.
            text += (text.size() > 1 ? ", \"" : "\"") + key + "\": " + value;
        }
    }
    return text + "}";
}

std::string object(const Fields& changes = {})
{
    return entry(ObjectFields, changes);
}
std::string pointLight(const Fields& changes = {})
{
    return entry(PointLightFields, changes);
}
std::string directionalLight(const Fields& changes = {})
{
    return entry(DirectionalLightFields, changes);
}
std::string world(const std::string& members)
{
    return "{" + members + "}";
}
// Takes the entries as one text, already separated by commas, so a case can mix objects with
// things that are not objects, such as a bare 5.
std::string objects(const std::string& entries)
{
    return world(R"("scene_objects": [)" + entries + "]");
}
// The list is inserted as it stands and need not be an array, which the fault cases use to pass an
// object instead.
std::string withAnimations(const std::string& list)
{
    return objects(object({{"animations", list}}));
}

// Gives each test its own folder, resources, scene, animation list and log, as the framework
// builds a new fixture object per test.
class SceneLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override { std::filesystem::create_directories(m_folder); }
    // Removes the links and pipes a test made along with its files; a symbolic link is deleted
    // itself and not followed, so its target stays.
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Returns the path for the load and for the expected messages, which quote it. The case loops
    // pass the same name again and count on the new text replacing the old.
    std::string write(const std::string& name, const std::string& json)
    {
        const std::string path = m_folder + "/" + name + ".json";
        writeTextFile(path, json);
        return path;
    }

    // Loads into the fixture's scene and list without asking for a camera, so a camera in the file
    // is only warned about here. Tests that want one call the loader themselves.
    bool load(const std::string& path)
    {
        CSceneLoader loader(&m_resources);
        return loader.load(path, &m_scene, m_animations);
    }

    // The lines the loader itself wrote (other loaders may add their own).
    std::vector<std::string> loaderLines() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : m_log.m_lines)
        {
            // A search from position 0 that must match at 0 is a test for the prefix, so a tag
            // further along in a line does not count.
            if (line.rfind("[scene]", 0) == 0)
            {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // Asks for index 0, 1, 2 and so on until the scene says there is no such object; the index
    // that fails is the count. The other variables are there only because the getter fills them.
    int objectCount() const
    {
        int count = 0;
        ResourceId mesh, material;
        glm::vec3 position, scale;
        glm::quat rotation;
        bool visible;
        while (m_scene.getSceneObject(count, mesh, material, position, rotation, scale, visible))
        {
            ++count;
        }
        return count;
    }

    // The process id keeps test processes that run at the same time from writing into, or
    // deleting, each other's folder.
    std::string m_folder =
        (std::filesystem::temp_directory_path() / ("halvorn_scene_loader_" + std::to_string(::getpid())))
            .string();
    CResourceManager m_resources;
    CScene m_scene{nullptr};
    // Loading adds the controllers to this list and the test drives them by calling update itself,
    // so no time passes unless a test says so.
    AnimationList m_animations;
    CLogCapture m_log;
};
} // namespace

TEST_F(SceneLoaderTest, EmptyAndSkippedMembersLoad)
{
    // Null and empty values stand for nothing to load, even an empty object where a list belongs.
    // The same place with a filled object is a fault, as the next test shows.
    const std::pair<const char*, std::string> cases[] = {
        {"empty object", "{}"},
        {"empty and null members", world(R"("scene_objects": [], "point_lights": null, )"
                                         R"("directional_lights": {}, "ambient_light": {})")},
        {"null list and empty animations",
         world(R"("scene_objects": null, "point_lights": [)" + pointLight({{"animations", "[]"}}) + "]")},
    };
    for (const auto& [name, json] : cases)
    {
        // A new scene per case, so the ambient values read below come from this load and not from
        // the one before.
        CScene scene(nullptr);
        CSceneLoader loader(&m_resources);
        EXPECT_TRUE(loader.load(write("skipped", json), &scene, m_animations)) << name;
        glm::vec3 color;
        // Starts at a value the scene should not return, so a getter that leaves it alone is not
        // mistaken for one that gives 0.
        float intensity = -1;
        scene.getAmbientLight(color, intensity);
        EXPECT_EQ(color, glm::vec3(1)) << name;
        EXPECT_EQ(intensity, 0.0f) << name;
    }
    EXPECT_TRUE(m_animations.empty());
    // The log is not cleared between the cases, so this one check after the loop covers them all.
    EXPECT_TRUE(loaderLines().empty());
}

// Each case spoils one thing in a world that would otherwise load and expects the message to lead
// to that spot, with list indices counted from 0.
TEST_F(SceneLoaderTest, EveryFaultFailsWithOneLineNamingFileAndPlace)
{
    const std::string missingMesh = "tests/scene/data/missing.obj";
    const std::string missingMaterial = "tests/scene/data/missing.json";
    struct Case
    {
        const char* name;
        std::string json;
        // A piece of the message, not the whole. Where it ends at the colon after the place, only
        // the place is fixed and the wording behind it is free.
        std::string reason;
    };
    const Case cases[] = {
        {"not JSON", "{ \"scene_objects\": [", "not valid JSON at line 1, column 21: "},
        {"not JSON on a later line", "{\n  \"scene_objects\": [\n    {,\n  ]\n}",
         "not valid JSON at line 3, column 6: "},
        {"position beyond float", objects(object({{"position", "[1, 1e39, 3]"}})),
         "scene_objects[0].position[1]: a number too large for a float"},
        {"radius beyond float", world(R"("point_lights": [)" + pointLight({{"radius", "-1e300"}}) + "]"),
         "point_lights[0].radius: a number too large for a float"},
        {"array document", "[]",
         "the file must hold one JSON object ({ \"name\": value, ... }), not an array"},
        {"number document", "5",
         "the file must hold one JSON object ({ \"name\": value, ... }), not a number"},
        {"null document", "null", "the file must hold one JSON object ({ \"name\": value, ... }), not null"},
        {"objects as an object", world(R"("scene_objects": {"mesh": "a.obj"})"),
         "scene_objects: not an array"},
        {"objects as a string", world(R"("scene_objects": "x")"), "scene_objects: not an array"},
        {"entry a number", objects(object() + ", 5"), "scene_objects[1]: not an object"},
        {"entry null", objects("null"), "scene_objects[0]: not an object"},
        {"mesh missing", objects(object({{"mesh", ""}})), "scene_objects[0].mesh: missing or not a string"},
        {"material a number", objects(object({{"material", "3"}})),
         "scene_objects[0].material: missing or not a string"},
        {"position too short", objects(object({{"position", "[1, 2]"}})), "scene_objects[0].position:"},
        {"position too long", objects(object({{"position", "[1, 2, 3, 4]"}})), "scene_objects[0].position:"},
        {"rotation not numeric", objects(object({{"rotation", R"([0, "1", 0])"}})),
         "scene_objects[0].rotation:"},
        {"scale missing", objects(object({{"scale", ""}})), "scene_objects[0].scale:"},
        // Used to be named as nothing: "cannot load mesh ".
        {"mesh an empty path", objects(object({{"mesh", "\"\""}})),
         "scene_objects[0].mesh: an empty path; expected the path of an OBJ mesh"},
        {"material an empty path", objects(object({{"material", "\"\""}})),
         "scene_objects[0].material: an empty path; expected the path of a material file"},
        {"mesh not loadable", objects(object({{"mesh", "\"" + missingMesh + "\""}})),
         "scene_objects[0].mesh: cannot load mesh " + missingMesh},
        {"material not loadable", objects(object({{"material", "\"" + missingMaterial + "\""}})),
         "scene_objects[0].material: cannot load material " + missingMaterial},
        {"lights as a number", world(R"("point_lights": 3)"), "point_lights: not an array"},
        {"shadow as a number", world(R"("point_lights": [)" + pointLight({{"casts_shadow", "1"}}) + "]"),
         "point_lights[0].casts_shadow: missing or not true or false"},
        {"radius as a string", world(R"("point_lights": [)" + pointLight({{"radius", "\"5\""}}) + "]"),
         "point_lights[0].radius: missing or not a number"},
        {"light colour missing", world(R"("point_lights": [)" + pointLight({{"color", ""}}) + "]"),
         "point_lights[0].color:"},
        {"directional list an object", world(R"("directional_lights": {"a": 1})"),
         "directional_lights: not an array"},
        {"directional intensity missing",
         world(R"("directional_lights": [)" + directionalLight({{"intensity", ""}}) + "]"),
         "directional_lights[0].intensity:"},
        {"ambient an array", world(R"("ambient_light": [1])"), "ambient_light: not an object"},
        {"ambient a number", world(R"("ambient_light": 0.5)"), "ambient_light: not an object"},
        {"ambient intensity missing", world(R"("ambient_light": {"color": [1, 1, 1]})"),
         "ambient_light.intensity:"},
        {"animations an object", withAnimations(R"({"type": "rotation"})"),
         "scene_objects[0].animations: not an array"},
        {"animation a string", withAnimations(R"(["rotation"])"),
         "scene_objects[0].animations[0]: not an object"},
        {"animation type missing", withAnimations(R"([{"rotation": [0, 1, 0]}])"),
         "scene_objects[0].animations[0].type: missing or not a string"},
        {"animation type in capitals", withAnimations(R"([{"type": "Rotation", "rotation": [0, 1, 0]}])"),
         "scene_objects[0].animations[0].type: unknown animation type \"Rotation\""},
        {"rotation vector missing", withAnimations(R"([{"type": "rotation", "direction": [0, 1, 0]}])"),
         "scene_objects[0].animations[0].rotation:"},
        {"movement direction short", withAnimations(R"([{"type": "movement", "direction": [0, 1]}])"),
         "scene_objects[0].animations[0].direction:"},
        {"sine timescale missing",
         withAnimations(R"([{"type": "rotation", "rotation": [0, 1, 0]}, )"
                        R"({"type": "sine_translation", "translation": [0, 1, 0]}])"),
         "scene_objects[0].animations[1].timescale:"},
        // Both within a float, their product is not: the swing would make the position NaN.
        {"sine swing beyond float",
         withAnimations(R"([{"type": "sine_translation", "translation": [0, 1e20, 0], "timescale": 1e20}])"),
         "scene_objects[0].animations[0]: translation times timescale is beyond a float"},
        {"light animations an object",
         world(R"("point_lights": [)" + pointLight({{"animations", R"({"type": "movement"})"}}) + "]"),
         "point_lights[0].animations: not an array"},
    };
    for (const Case& c : cases)
    {
        // Without this the lines of earlier cases would add up and the count of one below would
        // fail from the second case on.
        m_log.m_lines.clear();
        const std::string path = write("fault", c.json);
        EXPECT_FALSE(load(path)) << c.name;
        const std::vector<std::string> lines = loaderLines();
        // Has to stop the test when it fails, as back() on an empty list is undefined. The mesh
        // and material loaders may log lines of their own, which loaderLines leaves out.
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines.back().find(path), std::string::npos) << c.name << ": " << lines.back();
        EXPECT_NE(lines.back().find(c.reason), std::string::npos) << c.name << ": " << lines.back();
    }
}

TEST_F(SceneLoaderTest, UnreadableFilesSayWhy)
{
    const std::string fifo = m_folder + "/fifo.json";
    // The loader has to look at the kind of file before it opens it for reading, since opening a
    // pipe nobody writes to would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = m_folder + "/huge.json";
    writeTextFile(huge, "");
    // Stretches the empty file to one byte past the limit without writing 64 MiB of data. The
    // expected text below spells out both sizes, so it must change along with WorldFile.maxBytes.
    ASSERT_EQ(truncate(huge.c_str(), static_cast<off_t>(WorldFile.maxBytes + 1)), 0);
    const std::string zero = m_folder + "/zero.json";
    // The link has an ordinary name inside the folder, so the refusal has to come from what it
    // points to and not from the path.
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    const std::pair<std::string, std::string> cases[] = {
        {m_folder + "/absent.json", "cannot be opened (No such file or directory)"},
        // A FIFO would block the loader until something writes to it; /dev/zero never ends.
        {fifo, "is a FIFO, not a regular file"},
        {zero, "is a character device, not a regular file"},
        {huge, "is 67108865 bytes, more than the 67108864 bytes (64 MiB) a world file may have"},
    };
    for (const auto& [path, reason] : cases)
    {
        m_log.m_lines.clear();
        EXPECT_FALSE(load(path)) << path;
        ASSERT_EQ(loaderLines().size(), 1u) << path;
        // Compares the whole line, unlike the fault cases, so the prefix and the punctuation are
        // fixed here as well.
        EXPECT_EQ(loaderLines()[0], "[scene] cannot load world " + path + ": " + reason);
    }
}

TEST_F(SceneLoaderTest, LoadsEveryRecordWithItsValues)
{
    // The two point lights give the same radius as 5 and as 5.0, because JSON text may write a
    // whole number either way and both must be read as a float.
    const std::string json = world(
        R"("scene_objects": [)" +
        object({{"position", "[1, 2.5, -3]"}, {"rotation", "[0, 3.14159, 0]"}, {"scale", "[2, 1, 0.5]"}}) +
        "], " + R"("point_lights": [)" + pointLight({{"radius", "5"}}) + ", " +
        pointLight({{"radius", "5.0"}, {"casts_shadow", "false"}}) + "], " + R"("directional_lights": [)" +
        directionalLight() + "], " + R"("ambient_light": {"color": [0.2, 0.3, 0.4], "intensity": 1})");
    ASSERT_TRUE(load(write("full", json)));
    EXPECT_TRUE(loaderLines().empty());

    ResourceId mesh, material;
    glm::vec3 position, scale;
    glm::quat rotation;
    bool visible;
    ASSERT_TRUE(m_scene.getSceneObject(0, mesh, material, position, rotation, scale, visible));
    // The ids themselves depend on the resource manager, so it is only checked that the mesh and
    // the material were found.
    EXPECT_NE(mesh, InvalidResourceId);
    EXPECT_NE(material, InvalidResourceId);
    EXPECT_EQ(position, glm::vec3(1, 2.5f, -3));
    EXPECT_EQ(scale, glm::vec3(2, 1, 0.5f));
    // Radians: half a turn about Y takes +x to -x.
    const glm::vec3 turned = rotation * glm::vec3(1, 0, 0);
    // 3.14159 falls a little short of pi, hence the tolerance; read as degrees the value would
    // hardly turn the vector and x would stay near +1.
    EXPECT_NEAR(turned.x, -1.0f, 1e-4f);
    EXPECT_NEAR(turned.z, 0.0f, 1e-4f);

    glm::vec3 color;
    float radius[2], intensity;
    bool casts[2];
    ASSERT_TRUE(m_scene.getPointLight(0, position, radius[0], color, intensity, casts[0]));
    EXPECT_EQ(position, glm::vec3(0, 5, 0));
    EXPECT_EQ(color, glm::vec3(1, 0.5f, 0));
    EXPECT_EQ(intensity, 1.0f);
    ASSERT_TRUE(m_scene.getPointLight(1, position, radius[1], color, intensity, casts[1]));
    EXPECT_EQ(radius[0], 5.0f);
    EXPECT_EQ(radius[1], 5.0f);
    EXPECT_TRUE(casts[0]);
    EXPECT_FALSE(casts[1]);

    glm::vec3 direction;
    ASSERT_TRUE(m_scene.getDirectionalLight(0, direction, color, intensity, casts[0]));
    // The direction comes back with the length it has in the file, sqrt 2, and not normalised.
    EXPECT_EQ(direction, glm::vec3(-1, -1, 0));
    EXPECT_EQ(intensity, 0.5f);
    EXPECT_FALSE(casts[0]);
    // The index after the last light must fail, which shows that one entry made one light and no
    // more.
    EXPECT_FALSE(m_scene.getDirectionalLight(1, direction, color, intensity, casts[0]));

    m_scene.getAmbientLight(color, intensity);
    // 0.2, 0.3 and 0.4 have no exact float, but the values read and the literals are rounded to
    // the same ones, so an exact comparison holds.
    EXPECT_EQ(color, glm::vec3(0.2f, 0.3f, 0.4f));
    EXPECT_EQ(intensity, 1.0f);
}

TEST_F(SceneLoaderTest, AGltfFilePlacesOnePartPerTrianglePrimitiveAtTheEntrysTransform)
{
    // The node tree of the smoke test's models: three parts, each with its own material.
    const std::string gltf = R"("tests/program/models/hierarchy.gltf")";
    // One animation on the entry has to become one controller for each part, because the parts are
    // separate objects in the scene.
    const std::string spin = R"([{"type": "rotation", "rotation": [0, 1, 0]}])";
    struct Case
    {
        const char* what;
        std::string entry;
        int objects;
        bool sharedMaterial;
    };
    // Dropping the material makes the parts use those of the glTF file. With the default material
    // kept, that one file overrides all three.
    const Case cases[] = {
        {"own materials", object({{"mesh", gltf}, {"material", ""}, {"animations", spin}}), 3, false},
        {"one material file for every part", object({{"mesh", gltf}}), 3, true},
    };
    for (const Case& c : cases)
    {
        // Scene and list start empty for each case, so the counts of 3 below are those of this
        // load alone.
        m_scene = CScene(nullptr);
        m_animations.clear();
        ASSERT_TRUE(load(write("gltf", world(R"("scene_objects": [)" + c.entry + "]")))) << c.what;
        ASSERT_EQ(objectCount(), c.objects) << c.what;
        // Sets drop duplicates: three different meshes leave 3 entries, and one material used
        // three times leaves 1.
        std::set<ResourceId> meshes, materials;
        for (int i = 0; i < c.objects; ++i)
        {
            ResourceId mesh, material;
            glm::vec3 position, scale;
            glm::quat rotation;
            bool visible;
            ASSERT_TRUE(m_scene.getSceneObject(i, mesh, material, position, rotation, scale, visible));
            // All parts report the position of the entry, so a node's own place in the glTF tree
            // does not show up in the object's position.
            EXPECT_EQ(position, glm::vec3(1, 2, 3)) << c.what;
            meshes.insert(mesh);
            materials.insert(material);
        }
        EXPECT_EQ(meshes.size(), 3u) << c.what;
        EXPECT_EQ(materials.size(), c.sharedMaterial ? 1u : 3u) << c.what;
        // Every part turns with the entry's animation.
        EXPECT_EQ(m_animations.size(), std::string(c.what) == "own materials" ? 3u : 0u) << c.what;
    }
    // An OBJ mesh still needs its material.
    EXPECT_FALSE(load(write("obj", world(R"("scene_objects": [)" + object({{"material", ""}}) + "]"))));
    // The log was never cleared in this test, so the failure just provoked is the last line; the
    // check before it keeps back() off an empty list.
    ASSERT_FALSE(loaderLines().empty());
    EXPECT_NE(loaderLines().back().find("scene_objects[0].material: missing"), std::string::npos)
        << loaderLines().back();
}

TEST_F(SceneLoaderTest, FailedLoadKeepsWhatCameBeforeIt)
{
    // A good object, one whose material does not exist, and another good one. The load stops at
    // the second.
    const std::string json =
        objects(object({{"animations", R"([{"type": "movement", "direction": [1, 0, 0]}])"}}) + ", " +
                object({{"material", R"("tests/scene/data/missing.json")"}}) + ", " + object());
    EXPECT_FALSE(load(write("partial", json)));
    // The first object is not taken back and the third is never reached. A caller that gets false
    // therefore holds a partly filled scene and has to expect that.
    EXPECT_EQ(objectCount(), 1);
    // The controller of the first object stays in the list too, matching the object that stayed in
    // the scene.
    EXPECT_EQ(m_animations.size(), 1u);
}

TEST_F(SceneLoaderTest, AWorldPastItsObjectBudgetIsRefusedAtTheFirstObjectTooMany)
{
    LoadBudgets budgets;
    budgets.worldObjects = 2;
    // The budgets apply to the whole process and not to one loader, so they have to be put back
    // before another load relies on the defaults.
    setLoadBudgets(budgets);
    const std::string path = write("crowded", objects(object() + ", " + object() + ", " + object()));
    // The result is kept and checked only after the budgets are restored; a check that ended the
    // test in between would leave the limit of 2 in force for the tests that follow.
    const bool loaded = load(path);
    setLoadBudgets(LoadBudgets());
    EXPECT_FALSE(loaded);
    const std::vector<std::string> lines = loaderLines();
    ASSERT_EQ(lines.size(), 1u);
    // The place named is that of the first object over the limit: with 2 allowed, indices 0 and 1
    // fit and index 2 does not.
    EXPECT_NE(lines[0].find(path + ": scene_objects[2]: more objects than the 2 a world may have (the objects "
                            "budget); objects under [budgets] in the startup file raises it"),
              std::string::npos)
        << lines[0];
    // Within the budget, the same world loads.
    EXPECT_TRUE(load(write("crowded_allowed", objects(object() + ", " + object() + ", " + object()))));

    // Each part of a glTF file counts: this one has three.
    budgets.worldObjects = 3;
    // One plain object and three parts make 4, so a limit of 3 refuses the world although the
    // parts alone would fit.
    setLoadBudgets(budgets);
    const std::string parts =
        write("parts", objects(object() + ", " + object({{"mesh", R"("tests/program/models/hierarchy.gltf")"}})));
    const bool partsLoaded = load(parts);
    budgets.worldObjects = 4;
    setLoadBudgets(budgets);
    // Exactly 4 of 4 is allowed. The loads before this one went into the same scene, so what they
    // left there is not charged to this load.
    const bool partsWithinLoaded = load(parts);
    setLoadBudgets(LoadBudgets());
    EXPECT_FALSE(partsLoaded);
    const std::vector<std::string> partLines = loaderLines();
    ASSERT_FALSE(partLines.empty());
    // The last line belongs to the refused parts world, because a load that succeeds here writes
    // nothing after it.
    EXPECT_NE(partLines.back().find(parts + ": scene_objects[1].mesh: 3 parts, more objects than the 3 a world may "
                                            "have (the objects budget)"),
              std::string::npos)
        << partLines.back();
    EXPECT_TRUE(partsWithinLoaded);
}

// Checks both the order of the controllers in the list and the effect of a single step on the
// entries they belong to.
TEST_F(SceneLoaderTest, SeveralAnimationsOnOneEntryActInFileOrder)
{
    const std::string json =
        world(R"("scene_objects": [)" + object() + ", " +
              object({{"animations", R"([{"type": "movement", "direction": [0, 0, 4]},
                                        {"type": "rotation", "rotation": [0, 1, 0]},
                                        {"type": "sine_translation", "translation": [0, 1, 0], "timescale": 2}])"}}) +
              R"(], "point_lights": [)" +
              pointLight({{"animations", R"([{"type": "movement", "direction": [1, 0, 0]}])"}}) + "]");
    ASSERT_TRUE(load(write("animated", json)));
    // Three from the second object, then one from the light: objects are read before point lights,
    // and within an entry the order is that of the file.
    ASSERT_EQ(m_animations.size(), 4u);
    // The list holds the common interface, so the cast is what tells the kinds apart; it gives
    // null for a controller of another kind.
    EXPECT_NE(dynamic_cast<CMovementController*>(m_animations[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<CRotationController*>(m_animations[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<CSineTranslationController*>(m_animations[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<CMovementController*>(m_animations[3].get()), nullptr);

    for (const auto& animation : m_animations)
    {
        // One step of half a second for each controller, so the values expected below can be
        // worked out by hand.
        animation->update(0.5f);
    }
    ResourceId mesh, material;
    glm::vec3 position, scale;
    glm::quat rotation;
    bool visible;
    // The first object has no animations; all three act on the second.
    ASSERT_TRUE(m_scene.getSceneObject(0, mesh, material, position, rotation, scale, visible));
    EXPECT_EQ(position, glm::vec3(1, 2, 3));
    ASSERT_TRUE(m_scene.getSceneObject(1, mesh, material, position, rotation, scale, visible));
    // The direction has length 4, yet the object moves by 0.5 from z = 3: only the direction
    // counts, and the speed is one unit per second.
    EXPECT_NEAR(position.z, 3.5f, 1e-5f);
    // The time scale stretches the swing and not the clock: 2 + 2 * sin(0.5) = 2.959, where a
    // faster clock would give 2 + sin(1) = 2.841.
    EXPECT_NEAR(position.y, 2.0f + 2.0f * std::sin(0.5f), 1e-5f);
    // A rotation vector of length 1 turns by one radian per second, so half a second gives 0.5.
    EXPECT_NEAR(glm::angle(rotation), 0.5f, 1e-5f);

    glm::vec3 color;
    float radius, intensity;
    bool casts;
    ASSERT_TRUE(m_scene.getPointLight(0, position, radius, color, intensity, casts));
    // The light's own controller moves it from x = 0 to 0.5, independently of the objects.
    EXPECT_NEAR(position.x, 0.5f, 1e-5f);
}

} // namespace halvorn

namespace halvorn
{

// Each member that does nothing is warned about once, by its place in the file, and the
// world loads as it did without the warning.
TEST_F(SceneLoaderTest, MembersThatDoNothingAreWarnedAbout)
{
    struct Case
    {
        const char* name;
        std::string json;
        // The text after the file's path, in the order the lines are expected.
        std::vector<std::string> warnings;
    };
    // Names are matched with their capitals, so "Scale" is a stranger beside the valid "scale". A
    // guess is offered when a known name is close; otherwise the message lists the names known at
    // that place, which differ between an object, a light and each animation type.
    const Case cases[] = {
        {"misspelt list",
         world(R"("point_light": [)" + pointLight() + "]"),
         {"point_light: unknown member, ignored; did you mean \"point_lights\"?"}},
        {"misspelt animations",
         objects(object() + ", " +
                 object({{"animatons", R"([{"type": "rotation", "rotation": [0, 1, 0]}])"}})),
         {"scene_objects[1].animatons: unknown member, ignored; did you mean \"animations\"?"}},
        {"capitals",
         objects(object({{"Scale", "[2, 2, 2]"}})),
         {"scene_objects[0].Scale: unknown member, ignored; did you mean \"scale\"?"}},
        {"nothing close",
         world(R"("point_lights": [)" + pointLight({{"flicker", "true"}}) + "]"),
         {"point_lights[0].flicker: unknown member, ignored (known here: position, color, radius, intensity, "
          "casts_shadow, animations)"}},
        {"animations on a directional light",
         world(R"("directional_lights": [)" +
               directionalLight({{"animations", R"([{"type": "movement", "direction": [1, 0, 0]}])"}}) + "]"),
         {"directional_lights[0].animations: unknown member, ignored (known here: direction, color, "
          "intensity, "
          "casts_shadow)"}},
        {"member of another animation type",
         withAnimations(R"([{"type": "rotation", "rotation": [0, 1, 0], "timescale": 2}])"),
         {"scene_objects[0].animations[0].timescale: unknown member, ignored (known here: type, rotation)"}},
        {"rotation on a light",
         world(R"("point_lights": [)" +
               pointLight({{"animations", R"([{"type": "rotation", "rotation": [0, 1, 0]}])"}}) + "]"),
         {"point_lights[0].animations[0]: a rotation turns nothing on a point light, ignored"}},
        {"ambient member",
         world(R"("ambient_light": {"color": [1, 1, 1], "intensity": 0.2, "colour": [1, 0, 0]})"),
         {"ambient_light.colour: unknown member, ignored; did you mean \"color\"?"}},
        {"camera where no camera is placed",
         world(R"("camera": {"position": [0, 1, 0]})"),
         {"camera: does nothing here, ignored"}},
        {"member given twice",
         "{\"ambient_light\": {\"color\": [1, 1, 1], \"intensity\": 0.2},\n"
         " \"ambient_light\": {\"color\": [1, 1, 1], \"intensity\": 0.3}}",
         {"line 2, column 2: ambient_light is given twice in one object; the later one is used"}},
        {"several",
         world(R"("scene_objects": [)" + object({{"positon", "[0, 0, 0]"}, {"rotation", "[0, 0, 0]"}}) +
               R"(], "directional_light": [], "fog": 1)"),
         {"scene_objects[0].positon: unknown member, ignored; did you mean \"position\"?",
          "directional_light: unknown member, ignored; did you mean \"directional_lights\"?",
          "fog: unknown member, ignored (known here: scene_objects, point_lights, directional_lights, "
          "ambient_light, camera)"}},
    };
    for (const Case& c : cases)
    {
        m_log.m_lines.clear();
        const std::string path = write("warned", c.json);
        // A warning must not turn into a failure, so the load still has to report success.
        EXPECT_TRUE(load(path)) << c.name;
        std::vector<std::string> expected;
        for (const std::string& warning : c.warnings)
        {
            expected.push_back("[scene] " + path + ": " + warning);
        }
        // Compares the complete list, so a missing warning, an extra one or a different order
        // fails.
        EXPECT_EQ(loaderLines(), expected) << c.name;
    }
}

// A required member that is missing while a name close to it is written says both.
TEST_F(SceneLoaderTest, MisspeltRequiredMemberIsNamedInTheFailure)
{
    // The first three cases drop a required member and add a near miss of its name. The last one
    // misspells a value, the animation type, and gets its suggestion in the same way.
    const std::pair<std::string, std::string> cases[] = {
        {objects(object({{"mesh", ""}, {"msh", R"("tests/scene/data/triangle.obj")"}})),
         "scene_objects[0].mesh: missing or not a string; \"msh\" is written there: did you mean \"mesh\"?"},
        {world(R"("point_lights": [)" + pointLight({{"casts_shadow", ""}, {"cast_shadow", "true"}}) + "]"),
         "point_lights[0].casts_shadow: missing or not true or false; \"cast_shadow\" is written there: did "
         "you "
         "mean \"casts_shadow\"?"},
        {withAnimations(R"([{"type": "sine_translation", "translation": [0, 1, 0], "time_scale": 1}])"),
         "scene_objects[0].animations[0].timescale: missing or not a number; \"time_scale\" is written "
         "there: "
         "did you mean \"timescale\"?"},
        {withAnimations(R"([{"type": "rotaton", "rotation": [0, 1, 0]}])"),
         "scene_objects[0].animations[0].type: unknown animation type \"rotaton\" (use rotation, movement or "
         "sine_translation); did you mean \"rotation\"?"},
    };
    for (const auto& [json, reason] : cases)
    {
        m_log.m_lines.clear();
        const std::string path = write("misspelt", json);
        EXPECT_FALSE(load(path));
        // Exactly one line is expected: the near miss is explained within the failure and is not
        // reported a second time as an unknown member.
        EXPECT_EQ(loaderLines(),
                  std::vector<std::string>{"[scene] cannot load world " + path + ": " + reason});
    }
}

// A world that gives every member its table names, each with the table's example, loads
// without a word: every member in the tables is read.
TEST_F(SceneLoaderTest, EveryMemberOfTheTablesIsRead)
{
    // The world is generated from the same tables that describe the members, so a member added to
    // a table is tested here without being written out, and shows up as a warning if the loader
    // does not read it.
    const std::string path = write("every_member", exampleObject(worldMembers()));
    CSceneLoader loader(&m_resources);
    WorldCamera camera;
    // The camera has to be passed, since otherwise the loader would warn that the camera member
    // does nothing. On failure the generated JSON is printed, as it stands nowhere else.
    ASSERT_TRUE(loader.load(path, &m_scene, m_animations, &camera)) << exampleObject(worldMembers());
    // The camera's target and direction are alternatives: with both, the direction is
    // read and said to be overruled.
    EXPECT_EQ(loaderLines(),
              std::vector<std::string>{"[scene] " + path +
                                       ": camera.direction: ignored, as the camera also has a target"});
    EXPECT_EQ(objectCount(), 1);
    // These counts follow from the examples in the tables and have to be adjusted when those gain
    // an object or an animation.
    EXPECT_EQ(m_animations.size(), 5u);
    // Differs from the default position (0.5, 0, 0.5), so the value must have come from the file.
    EXPECT_EQ(camera.position, glm::vec3(0, 2, -6));
}

// The camera's members are all optional: whatever cannot be used is warned about and the
// default kept.
TEST_F(SceneLoaderTest, CameraStartIsReadWithDefaultsForWhatCannotBeUsed)
{
    struct Case
    {
        const char* name;
        // The JSON value of the camera member, or null for a world without that member.
        const char* camera;
        WorldCamera expected;
        std::vector<std::string> warnings;
    };
    // Taken from a newly made WorldCamera, so the cases that expect no change follow its defaults.
    const WorldCamera defaults;
    // A direction is turned into a target by adding it to the position: (1, 2, 3) + (0, -1, 2) =
    // (1, 1, 5). The unusable view straight down becomes (0, 5, 0) + (0, 0, 1) in the same way.
    // The default field of view is held as 45 radians and reported as 45 - 14 pi = 1.0177, the
    // same angle for the projection.
    const Case cases[] = {
        {"none", nullptr, defaults, {}},
        {"position and target",
         R"({"position": [1, 2, 3], "target": [1, 2, 9], "field_of_view": 0.9})",
         {{1, 2, 3}, {1, 2, 9}, 0.9f},
         {}},
        {"direction",
         R"({"position": [1, 2, 3], "direction": [0, -1, 2]})",
         {{1, 2, 3}, {1, 1, 5}, 45.0f},
         {}},
        {"position alone", R"({"position": [0, 2, -6]})", {{0, 2, -6}, {0, 0, 1}, 45.0f}, {}},
        {"target and direction",
         R"({"target": [0, 0, 9], "direction": [1, 0, 0]})",
         {{0.5f, 0, 0.5f}, {0, 0, 9}, 45.0f},
         {"camera.direction: ignored, as the camera also has a target"}},
        {"straight down",
         R"({"position": [0, 5, 0], "target": [0, 0, 0]})",
         {{0, 5, 0}, {0, 5, 1}, 45.0f},
         {"camera.target: the camera cannot look straight up, down or at its own position; it looks along +Z "
          "instead"}},
        {"wrong types",
         R"({"position": [1, 2], "field_of_view": "wide"})",
         defaults,
         {"camera.position: expected [x, y, z] (such as [0, 2, -6]), not a list of 2 numbers; the default, "
          "[0.5, 0, 0.5], is used",
          "camera.field_of_view: expected number (such as 0.9), not a string; the default, 1.0177 (58.3 "
          "degrees), is used"}},
        {"field of view in degrees",
         R"({"field_of_view": 60})",
         defaults,
         {"camera.field_of_view: expected radians above 0 and below 3.14 (such as 0.9); the default is "
          "used"}},
        {"not an object",
         R"([0, 1, 2])",
         defaults,
         {"camera: expected object (such as {\"position\": [0, 2, -6], \"target\": [0, 0, 5]}), not a list "
          "of 3 numbers; the default, the demo's start view, is used"}},
        {"misspelt",
         R"({"positon": [1, 1, 1]})",
         defaults,
         {"camera.positon: unknown member, ignored; did you mean \"position\"?"}},
    };
    for (const Case& c : cases)
    {
        m_log.m_lines.clear();
        const std::string path =
            write("camera", c.camera != nullptr ? world(std::string("\"camera\": ") + c.camera) : "{}");
        // The loader is called directly because the fixture's load passes no camera.
        CSceneLoader loader(&m_resources);
        // Made anew for each case, so a member the loader leaves alone shows the default and not
        // the value of the case before.
        WorldCamera camera;
        // Even a camera of the wrong type does not fail the load, unlike an ambient light that is
        // not an object.
        ASSERT_TRUE(loader.load(path, &m_scene, m_animations, &camera)) << c.name;
        EXPECT_EQ(camera.position, c.expected.position) << c.name;
        // Checked apart from the position because a fallback may replace only one of them: in the
        // straight-down case the position is kept and the target is not.
        EXPECT_EQ(camera.target, c.expected.target) << c.name;
        EXPECT_EQ(camera.fieldOfView, c.expected.fieldOfView) << c.name;
        std::vector<std::string> expected;
        for (const std::string& warning : c.warnings)
        {
            expected.push_back("[scene] " + path + ": " + warning);
        }
        EXPECT_EQ(loaderLines(), expected) << c.name;
    }
}

} // namespace halvorn
