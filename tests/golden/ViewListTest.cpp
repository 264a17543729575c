/*
 * Feeds JSON texts to the reader of capture view files and checks the views it builds or the
 * message it refuses them with. Each text goes through a temporary file, since the reader takes a
 * path. The texts are a file of valid views, a table of faulty ones and an example generated from
 * the table of members. The last test checks the lookup from key names to key codes; GLFW serves
 * here only for its constants, and no window is opened.
 */
#include "tools/capture/ViewList.h"
#include "support/MemberExamples.h"
#include "support/TestTempFolder.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace halvorn
{

namespace
{
// Writes the text as a views file of its own and reads it back.
bool readText(const std::string& text, std::vector<CaptureView>& views, std::string& error)
{
    // The running test's name is part of the file name, so tests of this suite that run in
    // parallel processes do not share a file. Outside a running test current_test_info() is null,
    // so only test bodies may call this.
    const std::string path = testTempPath(std::string("views_") +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                          ".json");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the reader opens it. A named stream could still hold the text in its buffer.
    std::ofstream(path) << text;
    const bool read = readViewList(path, views, error);
    // Removed whether the read succeeded or not; `error` keeps the path, of which the "not json"
    // case expects to find the end.
    std::filesystem::remove(path);
    return read;
}

// Puts the members into a file with a single view named v, which is why the expected messages say
// "view v". The text must hold at least one member: an empty one would leave a comma before the
// closing brace, which is not valid JSON.
std::string oneView(const std::string& members)
{
    return R"({"views": [{"name": "v", )" + members + "}]}";
}
} // namespace

TEST(ViewListTest, ReadsEveryMemberOfAView)
{
    std::vector<CaptureView> views;
    std::string error;
    ASSERT_TRUE(readText(R"({"views": [
        {"name": "plain"},
        {"name": "full", "comment": "all of it", "mode": "demo", "world": "data/world/other.json",
         "renderer": "forward", "window": [1200, 500], "time": 2.5,
         "held_keys": [{"key": "SPACE", "from": 0.5, "to": 1.5}],
         "camera": {"position": [1, 2, 3], "target": [1, 2, 4]},
         "cel_shading": false, "effects": "on", "display_mode": 4, "fog_type": 3,
         "frame_before_keys": true, "hot_keys": ["F2", "3"]},
        {"name": "game", "mode": "game", "effects": "off"},
        {"name": "run", "run": "data/runs/r.run", "step": 7200, "renderer": "forward"}]})",
                         views, error))
        << error;
    // An ASSERT, because the indexing below needs all four views.
    ASSERT_EQ(views.size(), 4u);

    // This view gives nothing but its name, so every value checked on it is a default.
    const CaptureView& plain = views[0];
    EXPECT_EQ(plain.mode, ECaptureMode::Demo);
    EXPECT_EQ(plain.world, "data/world/test_1.json");
    EXPECT_EQ(plain.renderer, "deferred");
    EXPECT_EQ(plain.width, 800);
    EXPECT_EQ(plain.height, 600);
    EXPECT_FALSE(plain.placesCamera);
    // A switch that the file does not mention is an empty optional, which differs from false: the
    // view with "effects" set to "off" holds false.
    EXPECT_FALSE(plain.settings.fxaa.has_value());
    EXPECT_FALSE(plain.settings.displayMode.has_value());

    const CaptureView& full = views[1];
    EXPECT_EQ(full.world, "data/world/other.json");
    EXPECT_EQ(full.renderer, "forward");
    EXPECT_EQ(full.width, 1200);
    EXPECT_EQ(full.height, 500);
    EXPECT_FLOAT_EQ(full.time, 2.5f);
    ASSERT_EQ(full.heldKeys.size(), 1u);
    EXPECT_EQ(full.heldKeys[0].key, GLFW_KEY_SPACE);
    EXPECT_FLOAT_EQ(full.heldKeys[0].from, 0.5f);
    EXPECT_FLOAT_EQ(full.heldKeys[0].to, 1.5f);
    EXPECT_TRUE(full.placesCamera);
    EXPECT_EQ(full.cameraTarget, glm::vec3(1.0f, 2.0f, 4.0f));
    // A switch of its own wins over "effects", wherever it stands.
    EXPECT_EQ(full.settings.celShading, false);
    // The view writes neither of these two switches; they come from "effects": "on", while
    // "cel_shading", written before it, keeps its false.
    EXPECT_EQ(full.settings.fxaa, true);
    EXPECT_EQ(full.settings.lensFlare, true);
    EXPECT_EQ(full.settings.displayMode, 4);
    EXPECT_EQ(full.settings.fogType, 3);
    EXPECT_TRUE(full.frameBeforeKeys);
    // The order of the list is kept, and "3" means the digit key, not the number of a function
    // key.
    EXPECT_EQ(full.hotKeys, (std::vector<int>{GLFW_KEY_F2, GLFW_KEY_3}));

    EXPECT_EQ(views[2].mode, ECaptureMode::Game);
    EXPECT_EQ(views[2].settings.godRays, false);

    // An empty path marks a view that does not replay a recorded run.
    EXPECT_EQ(plain.run, "");
    EXPECT_EQ(views[3].run, "data/runs/r.run");
    EXPECT_EQ(views[3].step, 7200);
}

TEST(ViewListTest, RefusesAFaultyFileNamingTheViewAndTheMember)
{
    const struct
    {
        const char* name;
        // An owned string, because many rows are built from the temporary that oneView returns; a
        // pointer into it would dangle once the table is filled.
        std::string text;
        // A part of the expected message, searched for anywhere in it, so a row need not repeat
        // the path of the temporary file.
        const char* message;
    } cases[] = {
        {"not json", "{", ".json: "},
        {"no views", R"({})", "needs a non-empty list \"views\""},
        {"misspelt views", R"({"view": []})",
         "\"view\" is not a member of a views file; did you mean \"views\"?"},
        {"empty views", R"({"views": []})", "needs a non-empty list \"views\""},
        {"view not an object", R"({"views": [3]})", "view #1: is not an object"},
        {"no name", R"({"views": [{"time": 1}]})", "view #1: needs a \"name\""},
        {"name unfit for a file", R"({"views": [{"name": "Demo/1"}]})", "needs a \"name\""},
        {"name twice", R"({"views": [{"name": "a"}, {"name": "a"}]})", "view a: the name is used twice"},
        {"unknown member", oneView(R"("fog_typ": 1)"),
         "view v: \"fog_typ\" is not a view setting; did you mean \"fog_type\"?"},
        {"nothing close", oneView(R"("speed": 1)"), "view v: \"speed\" is not a view setting"},
        {"unknown mode", oneView(R"("mode": "play")"), "\"mode\" must be one of \"demo\", \"game\""},
        {"unknown renderer", oneView(R"("renderer": "Forward")"), "\"renderer\" must be one of"},
        {"world in game mode", oneView(R"("mode": "game", "world": "w.json")"), "\"world\" is for the demo"},
        {"window of one side", oneView(R"("window": [800])"), "\"window\" must be [width, height]"},
        {"window too large", oneView(R"("window": [800, 100000])"), "\"window\" must be [width, height]"},
        {"window not whole", oneView(R"("window": [800.5, 600])"), "\"window\" must be [width, height]"},
        {"negative time", oneView(R"("time": -1)"), "\"time\" must be a number of seconds"},
        {"endless time", oneView(R"("time": 1e9)"), "\"time\" must be a number of seconds"},
        {"display mode 6", oneView(R"("display_mode": 6)"),
         "\"display_mode\" must be a whole number from 0 to 5"},
        {"fog type as text", oneView(R"("fog_type": "linear")"), "\"fog_type\" must be a whole number"},
        {"switch as number", oneView(R"("fxaa": 1)"), "\"fxaa\" must be true or false"},
        {"effects half", oneView(R"("effects": "some")"), "\"effects\" must be one of \"off\", \"on\""},
        // A view keeps a level: the governor's choice of the moment would not draw the same twice.
        {"quality auto", oneView(R"("quality": "auto")"),
         "\"quality\" must be one of \"high\", \"low\", \"medium\""},
        {"render scale off the steps", oneView(R"("render_scale": 0.42)"),
         "\"render_scale\" must be a multiple of 0.05 from 0.3 to 1"},
        {"render scale too small", oneView(R"("render_scale": 0.25)"), "\"render_scale\" must be a multiple"},
        {"render scale as text", oneView(R"("render_scale": "half")"), "\"render_scale\" must be a multiple"},
        {"camera without target", oneView(R"("camera": {"position": [0, 0, 0]})"), "\"camera\" must be"},
        {"camera looking at itself", oneView(R"("camera": {"position": [1, 1, 1], "target": [1, 1, 1]})"),
         "\"camera\" must look at a target"},
        {"unknown hot key", oneView(R"("hot_keys": ["F13"])"), "\"hot_keys\" entry names no key"},
        {"held key backwards", oneView(R"("held_keys": [{"key": "A", "from": 2, "to": 1}])"),
         "\"held_keys\" entry must end"},
        {"held key without end", oneView(R"("held_keys": [{"key": "A", "from": 2}])"),
         "\"held_keys\" entry must be"},
        {"run without a step", oneView(R"("run": "r.run")"), "\"run\" and \"step\" go together"},
        {"step without a run", oneView(R"("step": 5)"), "\"run\" and \"step\" go together"},
        {"step 0", oneView(R"("run": "r.run", "step": 0)"),
         "\"step\" must be a whole number from 1 to 72000"},
        {"run with its own time", oneView(R"("run": "r.run", "step": 5, "time": 3)"),
         "\"time\" cannot go with \"run\": the run has its own"},
        {"run in another mode", oneView(R"("run": "r.run", "step": 5, "mode": "game")"),
         "\"mode\" cannot go with \"run\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts with one default view, so that the size check at the end can tell an untouched
        // list from one that was cleared or added to. An empty list would look the same after
        // being cleared.
        std::vector<CaptureView> views(1);
        std::string error;
        EXPECT_FALSE(readText(c.text, views, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(views.size(), 1u) << "a refused file leaves the list as it was";
    }
}

// A view that gives every member of the table its example is read: the reader knows every
// member the table (and so the reference of the files) names.
TEST(ViewListTest, EveryMemberOfTheTableIsRead)
{
    std::vector<CaptureView> views;
    std::string error;
    // The text is generated, so a member added to the table is tried here without a change to this
    // test, and fails it if the reader does not know the member.
    const std::string text = exampleObject(viewFileMembers());
    ASSERT_TRUE(readText(text, views, error)) << error << "\n" << text;
    // One view of each kind: one the states run for, one of a recorded run.
    ASSERT_EQ(views.size(), 2u);
    EXPECT_TRUE(views[0].placesCamera);
    EXPECT_EQ(views[0].heldKeys.size(), 1u);
    EXPECT_EQ(views[1].run, "data/runs/game_won.run");
    EXPECT_EQ(views[1].step, 3500);
    EXPECT_TRUE(views[1].placesCamera);
}

// Names must match exactly, and 0 stands for a name that is no key: lower case "a", the padded
// "F01", and "F0" and "F13" on either side of the accepted function keys all give 0.
TEST(ViewListTest, KeyNamesAreGlfwKeyCodes)
{
    const struct
    {
        const char* name;
        int code;
    } cases[] = {
        {"SPACE", GLFW_KEY_SPACE},
        {"ENTER", GLFW_KEY_ENTER},
        {"LEFT", GLFW_KEY_LEFT},
        {"A", GLFW_KEY_A},
        {"Z", GLFW_KEY_Z},
        {"0", GLFW_KEY_0},
        {"F1", GLFW_KEY_F1},
        {"F12", GLFW_KEY_F12},
        {"a", 0},
        {"F0", 0},
        {"F13", 0},
        {"F01", 0},
        {"", 0},
        {"SPACEBAR", 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(keyCodeOf(c.name), c.code) << '"' << c.name << '"';
    }
}

} // namespace halvorn
