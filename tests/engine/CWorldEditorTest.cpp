/*
 * Drives the world editor through value edits, mesh changes, added and removed lights, undo and
 * save, and checks the edited text and the scene side by side. The fixture writes a small world
 * into a temporary folder, loads it into a recording scene and gives the editor two callbacks: one
 * returns the newest scene, the other loads a text as a further scene. Edits of a value change the
 * newest scene in place, while adding or removing a light goes through the load callback. The
 * world has to be loaded before the editor opens, because the first callback needs a scene to
 * return.
 */
#include "halvorn/engine/CWorldEditor.h"

#include "halvorn/base/FileReading.h"
#include "halvorn/resource/CResourceManager.h"
#include "halvorn/scene/CSceneLoader.h"
#include "halvorn/scene/IAnimationController.h"
#include "halvorn/scene/IScene.h"
#include "support/CLogCapture.h"
#include "support/CRecordingScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace halvorn
{

// The inspector's world editor on a file written with its own layout, numbers and members
// the program does not know, against a scene that records what it is told: no GL.
namespace
{
namespace fs = std::filesystem;

// Laid out by hand, as a user might: numbers written as 1.0 and 3.50, a comment, members
// the loader does not know, an object that moves.
const std::string World = R"({
 // two crates and a lamp
 "scene_objects": [
  {
   "mesh": "MESH_A", "material": "MATERIAL",
   "position": [
    1.0,
    2,
    3.50
   ],
   "rotation": [0, 1.5708, 0],
   "scale": [1, 1, 1],
   "note": "kept as written"
  },
  {"mesh": "MESH_A", "material": "MATERIAL", "position": [5, 0, 5], "rotation": [0, 0, 0], "scale": [2, 2, 2],
   "animations": [{"type": "movement", "direction": [1, 0, 0]}]}
 ],
 "point_lights": [
  {"position": [0, 5, 0], "color": [1, 0.9, 0.8], "radius": 20, "intensity": 1.0, "casts_shadow": true}
 ],
 "tool": {"made_with": "a text editor"}
}
)";

// Binary mode keeps the bytes as they are, so texts can be compared exactly. A file that cannot be
// opened reads as an empty string.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary, so it is flushed and closed by the end of the statement and the file
// is complete when the next line runs. Existing content is replaced.
void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The lines of b that are not lines of a, in order: what `git diff` would show as added.
std::vector<std::string> changedLines(const std::string& a, const std::string& b)
{
    // Lines are compared by position, not searched for, so the result means something only while
    // both texts have the same number of lines. One inserted line would make the lines after it
    // count as changed wherever they differ from their new neighbours.
    std::vector<std::string> before, after, changed;
    std::istringstream as(a), bs(b);
    for (std::string line; std::getline(as, line);)
    {
        before.push_back(line);
    }
    for (std::string line; std::getline(bs, line);)
    {
        after.push_back(line);
    }
    EXPECT_EQ(before.size(), after.size()) << "lines came or went";
    for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i)
    {
        if (before[i] != after[i])
        {
            changed.push_back(after[i]);
        }
    }
    return changed;
}

class CWorldEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder and the files named in the world must exist before load() runs, since the
        // loader resolves mesh and material paths through the resource manager.
        fs::create_directories(m_folder);
        writeText(m_folder + "/a.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        writeText(m_folder + "/b.obj", "v 0 0 0\nv 2 0 0\nv 0 2 0\nf 1 2 3\n");
        writeText(m_folder + "/m.json", "{}");
        std::string world = World;
        replaceAll(world, "MESH_A", m_folder + "/a.obj");
        replaceAll(world, "MATERIAL", m_folder + "/m.json");
        m_text = world;
        writeText(m_path, world);
        // A failed assertion here skips the test body, but TearDown still removes the folder.
        ASSERT_TRUE(load(world));
        m_editor = std::make_unique<CWorldEditor>(m_path, m_resources,
                                                  CWorldEditor::Host{[this] { return m_scenes.back().get(); },
                                                                     [this](const std::string& text)
                                                                     { return load(text); }});
        ASSERT_TRUE(m_editor->open());
    }
    void TearDown() override { fs::remove_all(m_folder); }

    static void replaceAll(std::string& text, const std::string& from, const std::string& to)
    {
        // The search goes on behind the inserted text, so a replacement that contains the searched
        // word is not replaced again and the loop ends.
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        {
            text.replace(at, from.size(), to);
        }
    }

    // Serves both SetUp and the editor's load callback. Scene and text are recorded only after the
    // loader succeeds, so a failed load leaves the newest scene and the list of loads as they
    // were.
    bool load(const std::string& text)
    {
        auto scene = std::make_unique<CRecordingScene>();
        // The controllers are not kept by the fixture and nothing here advances them; a test that
        // needs an animated object moves it by hand.
        std::vector<std::shared_ptr<IAnimationController>> animations;
        CSceneLoader loader(&m_resources);
        if (!loader.loadText(text, m_path, scene.get(), animations))
        {
            return false;
        }
        m_scenes.push_back(std::move(scene));
        m_loads.push_back(text);
        return true;
    }

    // The newest scene. Fetch it again after a light is added or removed or such a step is undone,
    // because the editor then works on another scene while the older ones stay alive in m_scenes.
    CRecordingScene& scene() { return *m_scenes.back(); }

    // The check is not fatal: on a bad index the test is marked failed and goes on with whatever
    // the values hold.
    WorldObjectValues object(int index)
    {
        WorldObjectValues values;
        EXPECT_TRUE(m_editor->getObject(index, values));
        return values;
    }

    // The process id keeps test processes running at the same time out of each other's folder.
    std::string m_folder =
        (fs::temp_directory_path() / ("halvorn_world_editor_" + std::to_string(getpid()))).string();
    std::string m_path = m_folder + "/world.json";
    std::string m_text;
    CResourceManager m_resources;
    std::vector<std::unique_ptr<CRecordingScene>> m_scenes;
    std::vector<std::string> m_loads;
    // Declared after the resources and scenes so that it is destroyed before them; its callbacks
    // reach into m_scenes.
    std::unique_ptr<CWorldEditor> m_editor;
    CLogCapture m_log;
};
} // namespace

TEST_F(CWorldEditorTest, ReadsTheValuesAsTheFileHoldsThem)
{
    EXPECT_EQ(m_editor->getObjectCount(), 2);
    const WorldObjectValues first = object(0);
    EXPECT_EQ(first.mesh, m_folder + "/a.obj");
    EXPECT_EQ(first.position, glm::vec3(1, 2, 3.5f));
    EXPECT_EQ(first.rotation, glm::vec3(0, 1.5708f, 0));
    EXPECT_FALSE(first.animated);
    EXPECT_TRUE(object(1).animated);
    WorldPointLightValues light;
    ASSERT_TRUE(m_editor->getPointLight(0, light));
    EXPECT_EQ(light.radius, 20.0f);
    EXPECT_TRUE(light.castsShadow);
    EXPECT_FALSE(m_editor->hasUnsavedEdits());
}

// An edit changes the numbers it changes, where they stand, and the scene by as much: an
// object an animation has moved goes on from where it is.
TEST_F(CWorldEditorTest, EditsChangeOnlyTheirNumbersAndMoveTheSceneByAsMuch)
{
    // The animation has moved the second object along X.
    scene().m_objects[1].position += glm::vec3(0.4f, 0.0f, 0.0f);
    // The values come from the file, so x is 5 here although the scene has 5.4. Setting z from 5
    // to 6.5 adds 1.5 in the scene and leaves x at 5.4; copying the file's position over would
    // throw the object back to 5.
    WorldObjectValues moved = object(1);
    moved.position.z = 6.5f;
    std::string error;
    ASSERT_TRUE(m_editor->setObject(1, moved, "position", error)) << error;
    EXPECT_EQ(scene().m_objects[1].position, glm::vec3(5.4f, 0, 6.5f));

    WorldObjectValues turned = object(0);
    turned.rotation.x = 0.25f;
    // A second field changes under the step name "rotation". The name does not limit what is
    // written: both the position line and the rotation line change below.
    turned.position.y = -1.0f;
    ASSERT_TRUE(m_editor->setObject(0, turned, "rotation", error)) << error;
    const glm::quat expected = glm::quat(glm::vec3(0.25f, 1.5708f, 0.0f));
    // The dot product of two unit quaternions is 1 when they are the same rotation; the tolerance
    // allows for float rounding.
    EXPECT_NEAR(glm::dot(scene().m_objects[0].rotation, expected), 1.0f, 1e-6f);

    WorldPointLightValues light;
    ASSERT_TRUE(m_editor->getPointLight(0, light));
    light.radius = 7.5f;
    ASSERT_TRUE(m_editor->setPointLight(0, light, "radius"));
    EXPECT_EQ(scene().m_lights[0].radius, 7.5f);
    EXPECT_EQ(m_scenes.size(), 1u) << "no edit of a value loads the world again";

    const std::vector<std::string> lines = changedLines(m_text, m_editor->getText());
    // The lines come in file order, not in the order of the edits. The first object's position
    // spans several lines, so its y is a line of its own, while 1.0 and 3.50 beside it keep their
    // spelling and do not show up.
    ASSERT_EQ(lines.size(), 4u) << m_editor->getText();
    EXPECT_EQ(lines[0], "    -1,");
    EXPECT_EQ(lines[1], "   \"rotation\": [0.25, 1.5708, 0],");
    EXPECT_NE(lines[2].find("\"position\": [5, 0, 6.5], \"rotation\": [0, 0, 0]"), std::string::npos)
        << lines[2];
    EXPECT_EQ(lines[3],
              "  {\"position\": [0, 5, 0], \"color\": [1, 0.9, 0.8], \"radius\": 7.5, \"intensity\": 1.0, "
              "\"casts_shadow\": true}");
    EXPECT_NE(m_editor->getText().find("\"note\": \"kept as written\""), std::string::npos);
    EXPECT_TRUE(m_editor->hasUnsavedEdits());
}

TEST_F(CWorldEditorTest, AnotherMeshIsLoadedAndOneThatDoesNotLoadChangesNothing)
{
    WorldObjectValues values = object(0);
    values.mesh = m_folder + "/b.obj";
    std::string error;
    ASSERT_TRUE(m_editor->setObject(0, values, "mesh", error)) << error;
    // Loading the same path again has to give the same mesh for this comparison to hold.
    EXPECT_EQ(scene().m_objects[0].mesh, m_resources.loadMesh(m_folder + "/b.obj"));
    EXPECT_EQ(object(0).mesh, m_folder + "/b.obj");

    const std::string before = m_editor->getText();
    values.mesh = m_folder + "/none.obj";
    // A valid change travels with the bad mesh path. The edit is refused as a whole, so x stays 1
    // and the only undo step is the earlier change to b.obj.
    values.position.x = 9.0f;
    EXPECT_FALSE(m_editor->setObject(0, values, "mesh", error));
    EXPECT_EQ(error, "cannot load mesh " + m_folder + "/none.obj (the log says why)");
    EXPECT_EQ(m_editor->getText(), before);
    EXPECT_EQ(scene().m_objects[0].position.x, 1.0f);
    EXPECT_EQ(m_editor->getUndoSteps(), 1u);
}

// Adding and removing a light loads the edited text as a new scene; the new light stands
// on a line of its own after the last, and a removed one takes its line with it.
TEST_F(CWorldEditorTest, AddedAndRemovedLightsLoadTheEditedWorld)
{
    WorldPointLightValues light;
    light.position = glm::vec3(1, 2, 3);
    ASSERT_TRUE(m_editor->addPointLight(light));
    // One scene from SetUp and one from the added light.
    ASSERT_EQ(m_scenes.size(), 2u);
    EXPECT_EQ(m_loads.back(), m_editor->getText());
    EXPECT_EQ(scene().m_lights.size(), 2u);
    // Only the position was set, so color, radius, intensity and shadow show the defaults. The
    // former last entry gains a comma, and the closing bracket stays on its line.
    EXPECT_NE(m_editor->getText().find(
                  "\"casts_shadow\": true},\n  {\"position\": [1, 2, 3], \"color\": [1, 1, 1], "
                  "\"radius\": 6, \"intensity\": 1, \"casts_shadow\": false}\n ],"),
              std::string::npos)
        << m_editor->getText();

    ASSERT_TRUE(m_editor->removePointLight(0));
    EXPECT_EQ(scene().m_lights.size(), 1u);
    // The added light has moved from index 1 to 0, because the indices follow the list in the
    // file.
    EXPECT_EQ(scene().m_lights[0].position, glm::vec3(1, 2, 3));
    // The world has no directional_lights member, so the editor has to create the list; removing
    // the only entry later leaves an empty list, not a missing member.
    ASSERT_TRUE(m_editor->addDirectionalLight(WorldDirectionalLightValues()));
    EXPECT_NE(m_editor->getText().find("\"directional_lights\": [{\"direction\": [-0.5, -1, 0.3]"),
              std::string::npos)
        << m_editor->getText();
    EXPECT_EQ(scene().m_suns, 1);
    ASSERT_TRUE(m_editor->removeDirectionalLight(0));
    EXPECT_NE(m_editor->getText().find("\"directional_lights\": []"), std::string::npos);
}

// Each step is undone, in the file and in the scene; a value dragged over many frames is
// one step, logged at its end.
TEST_F(CWorldEditorTest, UndoTakesBackOneStepAtATime)
{
    std::string error;
    WorldObjectValues values = object(0);
    for (float x : {1.5f, 2.0f, 2.5f})
    {
        values.position.x = x;
        // Repeated edits under one step name merge until endStep(), so these three values make a
        // single step.
        ASSERT_TRUE(m_editor->setObject(0, values, "scene_objects[0].position", error));
    }
    {
        // The end of a step says what it left, on one line, once.
        CLogCapture log;
        m_editor->endStep();
        // With no step open the second call logs nothing; the exact comparison below would catch a
        // repeated line.
        m_editor->endStep();
        EXPECT_EQ(log.m_lines, std::vector<std::string>{
                                   "[engine] inspector: scene_objects[0].position is now [ 2.5, 2, 3.50 ]"});
    }
    values.position.x = 4.0f;
    // The same name as before, but the step was ended, so this starts a new one. With the light
    // that makes three: the drag, 4.0 and the added light.
    ASSERT_TRUE(m_editor->setObject(0, values, "scene_objects[0].position", error));
    ASSERT_TRUE(m_editor->addPointLight(WorldPointLightValues()));
    EXPECT_EQ(m_editor->getUndoSteps(), 3u);

    ASSERT_TRUE(m_editor->undo());
    EXPECT_EQ(m_editor->getPointLightCount(), 1);
    EXPECT_EQ(scene().m_lights.size(), 1u);
    EXPECT_EQ(scene().m_objects[0].position.x, 4.0f);
    ASSERT_TRUE(m_editor->undo());
    // Undo returns to where the drag ended, not to 2.0 or 1.5 on the way.
    EXPECT_EQ(object(0).position.x, 2.5f);
    EXPECT_EQ(scene().m_objects[0].position.x, 2.5f);
    ASSERT_TRUE(m_editor->undo());
    // The number is restored as it was spelled, 1.0 and not 1, which a rewrite from the parsed
    // value would lose.
    EXPECT_EQ(m_editor->getText(), m_text) << "back to the bytes of the file";
    EXPECT_EQ(scene().m_objects[0].position.x, 1.0f);
    EXPECT_FALSE(m_editor->hasUnsavedEdits());
    EXPECT_FALSE(m_editor->undo());
}

// Save writes the edited text whole and tells its listener first; a file changed on disk
// since it was read is not written over unless asked.
TEST_F(CWorldEditorTest, SaveWritesTheTextAndAsksBeforeWritingOverAChange)
{
    std::vector<std::string> told;
    m_editor->setSaveListener([&](const std::string& path, const std::string& text)
                              { told.push_back(path + "\n" + text); });
    WorldObjectValues values = object(0);
    values.scale = glm::vec3(2, 1, 1);
    std::string error, message;
    ASSERT_TRUE(m_editor->setObject(0, values, "scale", error));
    ASSERT_EQ(m_editor->save(false, message), CWorldEditor::ESaveResult::Saved) << message;
    EXPECT_EQ(message, "saved " + m_path);
    EXPECT_EQ(readText(m_path), m_editor->getText());
    // Comparing the whole list also shows that the listener was told exactly once.
    EXPECT_EQ(told, std::vector<std::string>{m_path + "\n" + m_editor->getText()});
    EXPECT_FALSE(m_editor->hasUnsavedEdits());

    const std::string elsewhere = m_editor->getText() + "\n// edited elsewhere\n";
    writeText(m_path, elsewhere);
    values.scale = glm::vec3(3, 1, 1);
    ASSERT_TRUE(m_editor->setObject(0, values, "scale", error));
    EXPECT_EQ(m_editor->save(false, message), CWorldEditor::ESaveResult::ChangedOnDisk);
    EXPECT_EQ(message, m_path + " changed on disk since it was read");
    EXPECT_EQ(readText(m_path), elsewhere);
    // Passing true overwrites the foreign change. The editor then takes its own text as the state
    // on disk, so the save further down fails on the folder and not as ChangedOnDisk.
    ASSERT_EQ(m_editor->save(true, message), CWorldEditor::ESaveResult::Saved);
    EXPECT_EQ(readText(m_path), m_editor->getText());

    // A folder that cannot be written leaves the file as it was and says why.
    fs::permissions(m_folder, fs::perms::owner_read | fs::perms::owner_exec);
    values.scale = glm::vec3(4, 1, 1);
    ASSERT_TRUE(m_editor->setObject(0, values, "scale", error));
    // Root is not bound by the permission bits, so the save may succeed there and the failure is
    // checked for other users only.
    const bool root = geteuid() == 0;
    const CWorldEditor::ESaveResult result = m_editor->save(false, message);
    // Write access comes back before the checks, since TearDown could not empty the folder without
    // it.
    fs::permissions(m_folder, fs::perms::owner_all);
    if (!root)
    {
        EXPECT_EQ(result, CWorldEditor::ESaveResult::Failed);
        // rfind with position 0 tests for a prefix; the reason that follows it is left open.
        EXPECT_EQ(message.rfind(m_path + " not saved: ", 0), 0u) << message;
        EXPECT_TRUE(m_editor->hasUnsavedEdits());
    }
}

} // namespace halvorn
