#include "program/ProgramRunner.h"
#include "support/XSession.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <lodepng.h>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace halvorn
{

// The tools of the real binary: the inspector panel (F1), the frame dossier (F11) and
// live reload, driven with real key presses, mouse clicks and edited files, judged by
// window captures, the log, the files written and a headless browser. The probe worlds do not move, so that
// two captures differ only where the camera, a setting or the panel changed something.
namespace
{
namespace fs = std::filesystem;

// One crate on a floor ahead of the start camera, right of the panel, lit by one orange point light.
constexpr const char* StillWorld = R"({
  "scene_objects": [
    { "mesh": "data/mesh/demo_cube.obj", "material": "data/material/demo_crate.json",
      "position": [-5.5, 0, 3.0], "rotation": [0, 2.3562, 0], "scale": [1.5, 1.5, 1.5] },
    { "mesh": "data/mesh/demo_cube.obj", "material": "data/material/demo_crate.json",
      "position": [-3.7426, -2.5, 4.7426], "rotation": [0, 0, 0], "scale": [30, 1, 30] }
  ],
  "point_lights": [
    { "position": [-3.5, 1.5, 2.0], "radius": 12.0, "color": [1.0, 0.6, 0.2], "intensity": 2.0,
      "casts_shadow": false }
  ],
  "ambient_light": { "color": [1, 1, 1], "intensity": 0.15 }
})";

// The same with a shadowed point light and a shadowed directional light.
constexpr const char* ShadowWorld = R"({
  "scene_objects": [
    { "mesh": "data/mesh/demo_cube.obj", "material": "data/material/demo_crate.json",
      "position": [-5.5, 0, 3.0], "rotation": [0, 2.3562, 0], "scale": [1.5, 1.5, 1.5] },
    { "mesh": "data/mesh/demo_cube.obj", "material": "data/material/demo_crate.json",
      "position": [-3.7426, -2.5, 4.7426], "rotation": [0, 0, 0], "scale": [30, 1, 30] }
  ],
  "point_lights": [
    { "position": [-3.5, 1.5, 2.0], "radius": 12.0, "color": [1.0, 0.6, 0.2], "intensity": 2.0,
      "casts_shadow": true }
  ],
  "directional_lights": [
    { "direction": [-0.3, -1.0, 0.4], "color": [0.5, 0.5, 0.6], "intensity": 0.6, "casts_shadow": true }
  ],
  "ambient_light": { "color": [1, 1, 1], "intensity": 0.1 }
})";

constexpr int Width = 640;
constexpr int Height = 480;

void sleepSeconds(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct Capture
{
    unsigned width = 0;
    unsigned height = 0;
    std::vector<unsigned char> rgba;

    // Mean absolute difference of the channels over [x0, x1) x [y0, y1), 0 to 255.
    double difference(const Capture& other, unsigned x0, unsigned y0, unsigned x1, unsigned y1) const
    {
        if (other.width != width || other.height != height || x1 > width || y1 > height)
        {
            return 255.0;
        }
        double sum = 0.0;
        for (unsigned y = y0; y < y1; ++y)
        {
            for (unsigned x = x0; x < x1; ++x)
            {
                const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
                for (int c = 0; c < 3; ++c)
                {
                    sum += std::abs(static_cast<int>(rgba[i + c]) - static_cast<int>(other.rgba[i + c]));
                }
            }
        }
        return sum / (3.0 * (x1 - x0) * (y1 - y0));
    }
};

// Where the panel is drawn and where the scene shows beside it, in window pixels.
constexpr unsigned PanelX1 = 400;
constexpr unsigned SceneX0 = 430;

class ToolsProgramTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (IsSkipped())
        {
            return;
        }
        m_box.writeFile("data/world/still.json", StillWorld);
        m_box.writeFile("data/world/shadows.json", ShadowWorld);
    }

    // A capture of the window once it shows a frame drawn after this call.
    Capture capture(ProgramRun& run, const std::string& name)
    {
        // Frames of a sanitizer build take a good part of a second.
        sleepSeconds(1.5);
        const std::string path = m_box.path() + "/" + name + ".png";
        Capture shot;
        EXPECT_TRUE(run.captureWindow(path)) << name;
        EXPECT_EQ(lodepng::decode(shot.rgba, shot.width, shot.height, path), 0u) << name;
        return shot;
    }

    double sceneChange(const Capture& a, const Capture& b) const
    {
        return a.difference(b, SceneX0, 0, Width, Height);
    }
    double panelChange(const Capture& a, const Capture& b) const
    {
        return a.difference(b, 20, 40, PanelX1 - 20, Height - 40);
    }
};

TEST_F(ToolsProgramTest, InspectorOpensWithF1TakesTheKeysItIsGivenAndChangesTheFrameLive)
{
    // The quality kept: frames are compared, and the governor would choose its own scale.
    ProgramRun run(m_box.path(), {},
                   {"--world", "data/world/still.json", "--size", "640x480", "--quality", "high"});
    ASSERT_TRUE(run.waitUntilRunning());
    const Capture closed = capture(run, "closed");
    ASSERT_EQ(closed.width, static_cast<unsigned>(Width));

    ASSERT_TRUE(run.pressHotKey("F1", "F1: inspector on"));
    const Capture open = capture(run, "open");
    EXPECT_GT(panelChange(closed, open), 10.0) << "the panel is not drawn";
    EXPECT_LT(sceneChange(closed, open), 0.5) << "opening the panel changed the frame beside it";

    // A click into the panel gives it the keyboard: W no longer flies.
    // The click reaches the panel with the next frame; a user types after it.
    ASSERT_TRUE(run.click(200, 20));
    sleepSeconds(1.0);
    ASSERT_TRUE(run.holdKey("w", 1.0));
    const Capture typed = capture(run, "typed");
    EXPECT_LT(sceneChange(open, typed), 0.5) << "W typed into the panel moved the camera";

    // The cel-shading switch, second row of switches.
    ASSERT_TRUE(run.click(155, 219));
    const Capture cel = capture(run, "cel");
    EXPECT_GT(sceneChange(typed, cel), 2.0) << "the cel-shading switch changed nothing";

    // The point light's red: typed into its field (a click makes it a text field).
    ASSERT_TRUE(run.click(55, 399));
    sleepSeconds(1.0);
    ASSERT_TRUE(run.holdKey("ctrl+a", 0.2));
    ASSERT_TRUE(run.holdKey("0", 0.2));
    ASSERT_TRUE(run.holdKey("Return", 0.2));
    const Capture red = capture(run, "red");
    EXPECT_GT(sceneChange(cel, red), 1.0) << "taking the red out of the light changed nothing";

    // A click into the frame gives the keyboard back: W flies again.
    ASSERT_TRUE(run.click(520, 240));
    sleepSeconds(1.0);
    ASSERT_TRUE(run.holdKey("w", 1.0));
    const Capture flown = capture(run, "flown");
    EXPECT_GT(sceneChange(red, flown), 2.0) << "W did not fly once the frame was clicked";

    ASSERT_TRUE(run.pressHotKey("F1", "F1: inspector off"));
    const Capture shut = capture(run, "shut");
    EXPECT_GT(panelChange(flown, shut), 10.0) << "the panel is still drawn";
    EXPECT_EQ(run.pressUntilExit("Escape", 60.0), 0);
}

// Escape while a field of the panel is typed into ends the typing; Escape otherwise quits,
// also while the panel has the keyboard.
TEST_F(ToolsProgramTest, EscapeEndsATextEditInThePanelAndOtherwiseQuits)
{
    ProgramRun run(m_box.path(), {}, {"--world", "data/world/still.json", "--size", "1024x768"});
    ASSERT_TRUE(run.waitUntilRunning());
    ASSERT_TRUE(run.pressHotKey("F1", "F1: inspector on"));
    ASSERT_TRUE(run.click(200, 20));
    const Capture before = capture(run, "before");
    // The point light's radius, made a text field by the click. The field opens a few frames
    // after it and takes only the keys typed from then on: a 6 is typed until the light shows
    // it (the field has the number selected, so a 6 that came too early is typed again).
    ASSERT_TRUE(run.click(148, 420));
    bool typing = false;
    for (int attempt = 0; attempt < 20 && !typing; ++attempt)
    {
        sleepSeconds(1.0);
        ASSERT_TRUE(run.tapKey("6"));
        typing = sceneChange(before, capture(run, "typing")) > 0.3;
    }
    ASSERT_TRUE(typing) << "the radius typed into the panel did not change the light";
    // Escape, held until the editor logs that the edit ended (with the number as typed).
    EXPECT_TRUE(run.holdKeyUntilLogged("Escape", "inspector: point_lights[0].radius is now", 30.0))
        << run.logText();
    EXPECT_TRUE(run.isRunning()) << "Escape ended the run instead of the typing";
    EXPECT_EQ(run.logText().find("main loop ended"), std::string::npos);
    // The next press quits. A press that follows the last release within one frame is the
    // same press to the panel, so it is a fresh tap each time until the program ends.
    int code = -1;
    for (int attempt = 0; attempt < 20 && code == -1; ++attempt)
    {
        sleepSeconds(0.5);
        run.tapKey("Escape");
        code = run.waitForExit(3.0);
    }
    EXPECT_EQ(code, 0);
    EXPECT_NE(run.logText().find("main loop ended: Escape pressed"), std::string::npos);
}

// The round trip of the inspector: an object selected in the frame and moved, a light's
// radius changed, Save; the file changes in those two lines only, live reload takes it
// without loading it again, and the saved world, started again, shows the same frame.
TEST_F(ToolsProgramTest, InspectorEditsSaveOnlyTheirLinesAndTheSavedWorldShowsTheSameFrame)
{
    // The quality kept: the two runs' frames are compared, and the governor of each would
    // choose its own scale.
    const std::vector<std::string> arguments{"--world", "data/world/still.json", "--size", "1024x768",
                                             "--quality", "high"};
    Capture edited;
    {
        ProgramRun run(m_box.path(), {}, arguments);
        ASSERT_TRUE(run.waitUntilRunning());
        ASSERT_TRUE(run.pressHotKey("F1", "F1: inspector on"));
        // The crate, right of the panel.
        ASSERT_TRUE(run.click(832, 384));
        const std::string selected = "inspector: selected scene_objects[0] (data/mesh/demo_cube.obj)";
        for (int i = 0; i < 300 && run.logText().find(selected) == std::string::npos; ++i)
        {
            sleepSeconds(0.1);
        }
        ASSERT_NE(run.logText().find(selected), std::string::npos) << run.logText();
        // Its position's x, then the light's radius: a click makes each a text field with its
        // number selected, Return ends the edit, and the editor logs the value it left. The
        // field opens a few frames after the click and takes only the keys typed from then
        // on; a frame of a sanitizer build under load can take a second, so an edit that did
        // not leave its value is typed again (the click selects the whole number again).
        using Keys = std::vector<std::string>;
        for (const auto& [x, y, keys, line] :
             {std::tuple<int, int, Keys, std::string>{
                  60, 701, {"minus", "5"}, "scene_objects[0].position is now [-5, 0, 3.0]"},
              {148, 420, {"6"}, "point_lights[0].radius is now 6"}})
        {
            bool taken = false;
            for (int attempt = 0; attempt < 4 && !taken; ++attempt)
            {
                ASSERT_TRUE(run.click(x, y));
                sleepSeconds(2.0 + attempt);
                for (const std::string& key : keys)
                {
                    ASSERT_TRUE(run.tapKey(key));
                }
                taken = run.holdKeyUntilLogged("Return", "inspector: " + line, 15.0);
            }
            ASSERT_TRUE(taken) << line << "\n" << run.logText();
        }
        ASSERT_TRUE(run.click(35, 598));
        const std::string taken = "took data/world/still.json as saved, without loading it again";
        for (int i = 0; i < 300 && run.logText().find(taken) == std::string::npos; ++i)
        {
            sleepSeconds(0.1);
        }
        EXPECT_NE(run.logText().find("saved data/world/still.json"), std::string::npos) << run.logText();
        EXPECT_NE(run.logText().find(taken), std::string::npos) << run.logText();
        EXPECT_EQ(run.logText().find("reloaded data/world/still.json"), std::string::npos);
        // The frame itself, as F12 saves it (without the panel), is what the restart must show.
        ASSERT_TRUE(run.pressHotKey("F1", "F1: inspector off"));
        const std::string shot = run.saveScreenshot();
        ASSERT_FALSE(shot.empty());
        EXPECT_EQ(lodepng::decode(edited.rgba, edited.width, edited.height, shot), 0u) << shot;
        EXPECT_EQ(run.pressUntilExit("Escape", 60.0), 0);
    }
    std::string expected = StillWorld;
    expected.replace(expected.find("[-5.5, 0, 3.0]"), 14, "[-5, 0, 3.0]");
    expected.replace(expected.find("\"radius\": 12.0"), 14, "\"radius\": 6");
    EXPECT_EQ(m_box.readFile("data/world/still.json"), expected);

    ProgramRun again(m_box.path(), {}, arguments);
    ASSERT_TRUE(again.waitUntilRunning());
    const std::string shot = again.saveScreenshot();
    ASSERT_FALSE(shot.empty());
    Capture restarted;
    EXPECT_EQ(lodepng::decode(restarted.rgba, restarted.width, restarted.height, shot), 0u) << shot;
    EXPECT_LT(edited.difference(restarted, 0, 0, edited.width, edited.height), 0.2)
        << "the saved world does not show the frame it was saved from";
    EXPECT_EQ(again.pressUntilExit("Escape", 60.0), 0);
}

// A crate in a material of its own, one plain colour, in the middle of the start view.
std::string probeWorld(float sideways)
{
    // The start camera looks along (-1, 0, 1) / sqrt 2; (-1, 0, -1) / sqrt 2 is its right.
    const float x = -3.7426f - 0.7071f * sideways;
    const float z = 4.7426f - 0.7071f * sideways;
    return R"({ "scene_objects": [ { "mesh": "data/mesh/demo_cube.obj", "material": "data/material/probe.json",
      "position": [)" +
           std::to_string(x) + ", 0, " + std::to_string(z) +
           R"(], "rotation": [0, 2.3562, 0], "scale": [1.5, 1.5, 1.5] } ],
  "ambient_light": { "color": [1, 1, 1], "intensity": 1.0 } })";
}

std::vector<unsigned char> plainPng(unsigned char r, unsigned char g, unsigned char b)
{
    std::vector<unsigned char> pixels;
    for (int i = 0; i < 16 * 16; ++i)
    {
        pixels.insert(pixels.end(), {r, g, b});
    }
    std::vector<unsigned char> png;
    lodepng::encode(png, pixels, 16, 16, LCT_RGB, 8);
    return png;
}

// Mean colour of the region, each channel 0 to 255.
std::array<double, 3> meanColour(const Capture& shot, unsigned x0, unsigned y0, unsigned x1, unsigned y1)
{
    std::array<double, 3> sum{0.0, 0.0, 0.0};
    for (unsigned y = y0; y < y1; ++y)
    {
        for (unsigned x = x0; x < x1; ++x)
        {
            for (int c = 0; c < 3; ++c)
            {
                sum[c] += shot.rgba[(static_cast<std::size_t>(y) * shot.width + x) * 4 + c];
            }
        }
    }
    for (double& channel : sum)
    {
        channel /= static_cast<double>((x1 - x0) * (y1 - y0));
    }
    return sum;
}

class LiveReloadProgramTest : public ToolsProgramTest
{
protected:
    static constexpr unsigned W = 320;
    static constexpr unsigned H = 240;

    void SetUp() override
    {
        ToolsProgramTest::SetUp();
        if (IsSkipped())
        {
            return;
        }
        m_box.writeFile("data/image/probe.png", asText(plainPng(200, 200, 200)));
        m_box.writeFile("data/material/probe.json", R"({ "base": "data/image/probe.png" })");
        m_box.writeFile("data/world/probe.json", probeWorld(0.0f));
        m_compose = readFile(std::string(HALVORN_SOURCE_DIR) + "/data/shader/include/compose.glsl");
        ASSERT_NE(m_compose.find(Composed), std::string::npos);
        m_box.writeFile("data/shader/include/compose.glsl", m_compose);
    }

    static std::string asText(const std::vector<unsigned char>& bytes)
    {
        return std::string(bytes.begin(), bytes.end());
    }

    // Writes the file and waits for the log to say how its reload went.
    bool edit(ProgramRun& run, const std::string& file, const std::string& text, bool succeeds)
    {
        const std::string line = succeeds ? "reloaded " + file : "reloading " + file + " failed";
        const std::size_t before = count(run.logText(), line);
        m_box.writeFile(file, text);
        for (int i = 0; i < 300; ++i)
        {
            if (count(run.logText(), line) > before)
            {
                return true;
            }
            sleepSeconds(0.05);
        }
        ADD_FAILURE() << "no \"" << line << "\" in the log:\n" << run.logText();
        return false;
    }

    static std::size_t count(const std::string& text, const std::string& part)
    {
        std::size_t n = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        {
            ++n;
        }
        return n;
    }

    std::string composeWith(const std::string& replacement) const
    {
        std::string text = m_compose;
        text.replace(text.find(Composed), std::string(Composed).size(), replacement);
        return text;
    }

    // The crate's upper part, above the messages' box, which may reach up to the middle.
    double frameChange(const Capture& a, const Capture& b) const
    {
        return a.difference(b, W / 2 - 40, H / 3, W / 2 + 40, H * 9 / 20);
    }
    // The crate's face in the middle of the frame.
    static std::array<double, 3> centreColour(const Capture& shot)
    {
        return meanColour(shot, W / 2 - 20, H / 2 - 20, W / 2 + 20, H / 2 + 20);
    }
    // Whether the red box of messages covers the bottom left.
    static bool showsMessages(const Capture& shot)
    {
        const std::array<double, 3> colour = meanColour(shot, 20, H - 40, 120, H - 15);
        return colour[0] > 70.0 && colour[0] > 2.0 * colour[1] && colour[0] > 2.0 * colour[2];
    }

    // Whether the yellow box of warnings covers the bottom left.
    static bool showsWarnings(const Capture& shot)
    {
        const std::array<double, 3> colour = meanColour(shot, 20, H - 40, 120, H - 15);
        return colour[0] > 70.0 && colour[1] > 0.6 * colour[0] && colour[2] < 0.5 * colour[1];
    }

    static constexpr const char* Composed = "return texelHere(scene) + upsampled(glow);";
    std::string m_compose;
};

TEST_F(LiveReloadProgramTest, ChangedIncludeMaterialImageAndWorldShowNextFramesAndFailuresKeepTheLastGoodOne)
{
    // The quality kept: frames are compared, and the governor would choose its own scale.
    ProgramRun run(m_box.path(), {}, {"--world", "data/world/probe.json", "--size", "320x240", "--quality", "high"});
    ASSERT_TRUE(run.waitUntilRunning());
    const Capture start = capture(run, "reload_start");

    // A shader's included file: the frame turns red.
    const std::string include = "data/shader/include/compose.glsl";
    ASSERT_TRUE(edit(run, include,
                     composeWith("return texelHere(scene) * vec3(1.0, 0.2, 0.2) + upsampled(glow);"), true));
    const Capture red = capture(run, "reload_red");
    const std::array<double, 3> redCentre = centreColour(red);
    EXPECT_GT(redCentre[0], 3.0 * redCentre[1]) << "the included file's change did not show";
    EXPECT_GT(frameChange(start, red), 5.0);

    // A broken edit keeps the red frame and puts the error, with file and line, on screen.
    ASSERT_TRUE(edit(run, include, composeWith("return texelHere(scene) * undefined_tint;"), false));
    const Capture broken = capture(run, "reload_broken");
    EXPECT_LT(frameChange(red, broken), 0.5) << "a broken include changed the frame";
    EXPECT_TRUE(showsMessages(broken)) << "no error on screen";
    EXPECT_NE(run.logText().find(include + ":7: error: `undefined_tint' undeclared"), std::string::npos)
        << run.logText();

    // Fixed: blue, and the error is gone.
    ASSERT_TRUE(edit(run, include,
                     composeWith("return texelHere(scene) * vec3(0.2, 0.2, 1.0) + upsampled(glow);"), true));
    const Capture blue = capture(run, "reload_blue");
    const std::array<double, 3> blueCentre = centreColour(blue);
    EXPECT_GT(blueCentre[2], 3.0 * blueCentre[0]) << "the fixed include did not show";
    EXPECT_FALSE(showsMessages(blue)) << "the error stayed on screen after the fix";

    // The material's colour image: white to black; a broken image keeps the black one.
    ASSERT_TRUE(edit(run, include, m_compose, true));
    const Capture grey = capture(run, "reload_grey");
    ASSERT_TRUE(edit(run, "data/image/probe.png", asText(plainPng(10, 10, 10)), true));
    const Capture dark = capture(run, "reload_dark");
    EXPECT_GT(frameChange(grey, dark), 5.0) << "the material's image change did not show";
    ASSERT_TRUE(edit(run, "data/image/probe.png", "not a png", false));
    const Capture badImage = capture(run, "reload_bad_image");
    EXPECT_LT(frameChange(dark, badImage), 0.5);
    EXPECT_TRUE(showsMessages(badImage));
    ASSERT_TRUE(edit(run, "data/image/probe.png", asText(plainPng(250, 250, 250)), true));
    const Capture light = capture(run, "reload_light");
    EXPECT_GT(frameChange(dark, light), 5.0);
    EXPECT_FALSE(showsMessages(light));

    // The world: the crate moves right; a broken file keeps it there; fixed, it moves back.
    ASSERT_TRUE(edit(run, "data/world/probe.json", probeWorld(2.0f), true));
    const Capture moved = capture(run, "reload_moved");
    const double leftBefore = meanColour(light, W / 2 - 30, H / 2 - 10, W / 2 - 10, H / 2 + 10)[0];
    const double leftAfter = meanColour(moved, W / 2 - 30, H / 2 - 10, W / 2 - 10, H / 2 + 10)[0];
    EXPECT_GT(leftBefore - leftAfter, 50.0) << "the crate did not move out of the middle";
    ASSERT_TRUE(edit(run, "data/world/probe.json", "{ \"scene_objects\": [ ", false));
    const Capture badWorld = capture(run, "reload_bad_world");
    EXPECT_LT(frameChange(moved, badWorld), 0.5);
    EXPECT_TRUE(showsMessages(badWorld));
    EXPECT_NE(run.logText().find("data/world/probe.json"), std::string::npos);
    ASSERT_TRUE(edit(run, "data/world/probe.json", probeWorld(0.0f), true));
    const Capture back = capture(run, "reload_back");
    EXPECT_LT(frameChange(light, back), 1.0) << "the crate is not back where it was";
    EXPECT_FALSE(showsMessages(back));
    EXPECT_EQ(run.pressUntilExit("Escape", 60.0), 0);
}

// A box ends when its file is fixed, when nothing loaded uses the file any more, or with F7;
// a change taken with members that do nothing shows them in yellow until the file is clean.
TEST_F(LiveReloadProgramTest, MessagesEndWhenTheFileIsFixedOrUnusedOrOnF7)
{
    ProgramRun run(m_box.path(), {}, {"--world", "data/world/probe.json", "--size", "320x240"});
    ASSERT_TRUE(run.waitUntilRunning());

    std::string misspelt = probeWorld(0.0f);
    misspelt.replace(misspelt.find("\"scale\""), 7, "\"scael\"");
    misspelt.insert(misspelt.find("\"rotation\""), "\"scale\": [1.5, 1.5, 1.5], ");
    ASSERT_TRUE(edit(run, "data/world/probe.json", misspelt, true));
    const Capture warned = capture(run, "messages_warned");
    EXPECT_TRUE(showsWarnings(warned)) << "no yellow box for the misspelt member";
    EXPECT_FALSE(showsMessages(warned)) << "a warning drawn as an error";
    EXPECT_NE(
        run.logText().find("data/world/probe.json: scene_objects[0].scael: unknown member, ignored; did "
                           "you mean \"scale\"?"),
        std::string::npos)
        << run.logText();
    ASSERT_TRUE(edit(run, "data/world/probe.json", probeWorld(0.0f), true));
    EXPECT_FALSE(showsWarnings(capture(run, "messages_clean"))) << "the warnings stayed after the fix";

    // The material moves to another image; the first, now used by nothing, is broken and
    // deleted without a word on screen.
    m_box.writeFile("data/image/other.png", asText(plainPng(90, 90, 90)));
    ASSERT_TRUE(edit(run, "data/material/probe.json", R"({ "base": "data/image/other.png" })", true));
    const std::string unused = "data/image/probe.png changed; nothing loaded uses it now";
    m_box.writeFile("data/image/probe.png", "not a png");
    for (int i = 0; i < 300 && run.logText().find(unused) == std::string::npos; ++i)
    {
        sleepSeconds(0.05);
    }
    EXPECT_NE(run.logText().find(unused), std::string::npos) << run.logText();
    fs::remove(fs::path(m_box.path()) / "data/image/probe.png");
    const Capture unusedBroken = capture(run, "messages_unused");
    EXPECT_FALSE(showsMessages(unusedBroken)) << "a box for an image nothing uses";

    // The image in use breaks: one line in the log for the failure, a red box until F7.
    ASSERT_TRUE(edit(run, "data/image/other.png", "not a png either", false));
    EXPECT_TRUE(showsMessages(capture(run, "messages_failed")));
    EXPECT_EQ(count(run.logText(), "data/image/other.png: "), 1u) << run.logText();
    ASSERT_TRUE(run.pressHotKey("F7", "F7: messages of changed files hidden"));
    EXPECT_FALSE(showsMessages(capture(run, "messages_hidden"))) << "F7 left the box on screen";
    // A later change of the file speaks again.
    ASSERT_TRUE(edit(run, "data/image/other.png", "still not a png", false));
    EXPECT_TRUE(showsMessages(capture(run, "messages_again")));
    EXPECT_EQ(run.pressUntilExit("Escape", 60.0), 0);
}

TEST_F(LiveReloadProgramTest, AnIncludeFolderDeletedAndCopiedBackIsHeardAgain)
{
    // Deleted and copied back, the folder used to be deaf for the rest of the run, and the red
    // box kept an entry for each of its files. The tone mapping includes a file that only
    // this sandbox's include folder holds (the other includes would be found in the next data
    // folder, the source tree's, while this one is gone).
    const std::string tonemap =
        readFile(std::string(HALVORN_SOURCE_DIR) + "/data/shader/post/tonemap_pass.frag");
    const std::string probe = "data/shader/include/probe_tint.glsl";
    const auto tint = [](const char* rgb)
    { return std::string("vec3 probeTint() { return vec3(") + rgb + "); }\n"; };
    m_box.writeFile(probe, tint("1.0, 1.0, 1.0"));
    std::string tinted = tonemap;
    tinted.replace(tinted.find("#include \"post.glsl\""), 0, "#include \"probe_tint.glsl\"\n");
    tinted.replace(tinted.find("    color = vec4("), 0, "    display *= probeTint();\n");
    m_box.writeFile("data/shader/post/tonemap_pass.frag", tinted);
    ProgramRun run(m_box.path(), {}, {"--world", "data/world/probe.json", "--size", "320x240"});
    ASSERT_TRUE(run.waitUntilRunning());
    const std::string folder = m_box.path() + "/data/shader/include";
    const std::string kept = m_box.path() + "/include.kept";
    std::filesystem::copy(folder, kept, std::filesystem::copy_options::recursive);
    const std::string failed = "reloading " + probe + " failed";
    std::filesystem::remove_all(folder);
    for (int i = 0; i < 300 && count(run.logText(), failed) == 0; ++i)
    {
        sleepSeconds(0.05);
    }
    ASSERT_EQ(count(run.logText(), failed), 1u) << run.logText();
    EXPECT_TRUE(showsMessages(capture(run, "reload_folder_gone")));

    // Copied back: every file in it is checked again and the box empties.
    const std::string reloaded = "reloaded " + probe;
    std::filesystem::copy(kept, folder, std::filesystem::copy_options::recursive);
    for (int i = 0; i < 300 && count(run.logText(), reloaded) == 0; ++i)
    {
        sleepSeconds(0.05);
    }
    ASSERT_EQ(count(run.logText(), reloaded), 1u) << run.logText();
    sleepSeconds(0.5);
    EXPECT_FALSE(showsMessages(capture(run, "reload_folder_back"))) << "the stale errors stayed on screen";

    // And a later edit in the new folder shows.
    ASSERT_TRUE(edit(run, probe, tint("1.0, 0.2, 0.2"), true));
    const std::array<double, 3> redCentre = centreColour(capture(run, "reload_folder_red"));
    EXPECT_GT(redCentre[0], 3.0 * redCentre[1]) << "the edit in the copied folder did not show";
    EXPECT_EQ(run.pressUntilExit("Escape", 60.0), 0);
}

struct DossierImage
{
    std::string file;
    std::string title;
};

// The images the page shows, in its order.
std::vector<DossierImage> pageImages(const std::string& page)
{
    std::vector<DossierImage> images;
    const std::regex figure("<img src=\"([^\"]+)\" alt=\"([^\"]+)\">");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), figure); it != std::sregex_iterator(); ++it)
    {
        images.push_back({(*it)[1].str(), (*it)[2].str()});
    }
    return images;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Presses F11 and waits for the log's line naming the dossier's folder: the folder below
// the sandbox and the number of images, or an empty folder when no such line came.
struct SavedDossier
{
    std::string folder;
    std::string images;
};
SavedDossier saveDossier(ProgramRun& run, const std::string& sandbox, std::string& log)
{
    log = run.logText();
    if (!run.pressHotKey("F11", "F11: frame dossier"))
        return {};
    const std::regex savedLine("frame dossier saved to (screenshots/[0-9_]+) \\(([0-9]+) images\\)");
    std::smatch saved;
    for (int i = 0; i < 600 && !std::regex_search(log = run.logText(), saved, savedLine); ++i)
        sleepSeconds(0.1);
    if (saved.empty())
        return {};
    return {sandbox + "/" + saved[1].str(), saved[2].str()};
}

TEST_F(ToolsProgramTest, F11WithTheForwardRendererWritesItsFrameAndTheTimeOfItsOnePass)
{
    ProgramRun run(m_box.path(), {}, {"--world", "data/world/shadows.json", "--renderer", "forward"});
    std::string log;
    const SavedDossier saved = saveDossier(run, m_box.path(), log);
    ASSERT_FALSE(saved.folder.empty()) << log;
    EXPECT_EQ(saved.images, "1") << "one pass, one image: the final frame";
    const std::string& folder = saved.folder;
    EXPECT_EQ(run.pressUntilExit("Escape", 60.0), 0);

    const std::string report = readFile(folder + "/report.txt");
    EXPECT_NE(report.find("renderer: forward"), std::string::npos) << report;
    const std::regex forwardPass("\n  forward +[0-9]+\\.[0-9]{3}\n");
    EXPECT_TRUE(std::regex_search(report, forwardPass)) << report;
    EXPECT_NE(report.find("objects drawn"), std::string::npos) << report;
}

TEST_F(ToolsProgramTest, F11WritesEveryImageOfTheFrameAndAPageABrowserShowsWhole)
{
    ProgramRun run(m_box.path(), {}, {"--world", "data/world/shadows.json", "--size", "640x480"});
    std::string log;
    const SavedDossier saved = saveDossier(run, m_box.path(), log);
    ASSERT_FALSE(saved.folder.empty()) << log;
    const std::string& folder = saved.folder;
    EXPECT_EQ(run.pressUntilExit("Escape", 60.0), 0);

    const std::vector<DossierImage> images = pageImages(readFile(folder + "/index.html"));
    ASSERT_EQ(std::to_string(images.size()), saved.images);
    std::vector<std::string> titles;
    std::vector<unsigned char> lastPost;
    std::vector<unsigned char> finalFrame;
    // The post chain's images come after the illumination, each titled by its pass.
    bool post = false;
    int postImages = 0;
    for (const DossierImage& image : images)
    {
        titles.push_back(image.title);
        post = post && image.title != "final frame";
        std::vector<unsigned char> pixels;
        unsigned width = 0;
        unsigned height = 0;
        ASSERT_GT(fs::file_size(folder + "/" + image.file), 0u) << image.file;
        ASSERT_EQ(lodepng::decode(pixels, width, height, folder + "/" + image.file, LCT_RGB), 0u)
            << image.file;
        if (startsWith(image.title, "shadow cube"))
        {
            EXPECT_EQ(width, 1024u) << image.title;
            EXPECT_EQ(height, 1024u) << image.title;
        }
        else if (startsWith(image.title, "shadow map"))
        {
            EXPECT_EQ(width, 4096u) << image.title;
            EXPECT_EQ(height, 4096u) << image.title;
        }
        else if (post)
        {
            ++postImages;
            // A post pass may run at a whole fraction of the window's size.
            EXPECT_TRUE(width > 0 && Width % width == 0 && height > 0 && Height % height == 0) << image.title;
            if (width == static_cast<unsigned>(Width))
            {
                lastPost = pixels;
            }
        }
        else
        {
            EXPECT_EQ(width, static_cast<unsigned>(Width)) << image.title;
            EXPECT_EQ(height, static_cast<unsigned>(Height)) << image.title;
        }
        if (image.title == "final frame")
        {
            finalFrame = pixels;
        }
        post = post || image.title == "illumination";
    }
    for (const char* title :
         {"G-buffer diffuse", "G-buffer diffuse alpha", "G-buffer normal", "G-buffer normal alpha",
          "G-buffer depth", "shadow cube 1 face +x", "shadow cube 1 face -x", "shadow cube 1 face +y",
          "shadow cube 1 face -y", "shadow cube 1 face +z", "shadow cube 1 face -z", "shadow map 1",
          "light buffer after ambient", "light buffer after point light 1", "tone mapping", "illumination",
          "final frame"})
    {
        EXPECT_NE(std::find(titles.begin(), titles.end(), title), titles.end()) << title;
    }
    EXPECT_GE(postImages, 5);
    EXPECT_EQ(titles.back(), "final frame");
    // The window shows the chain's last full-size image, copied.
    ASSERT_EQ(lastPost.size(), finalFrame.size());
    int largest = 0;
    for (std::size_t i = 0; i < lastPost.size(); ++i)
    {
        largest =
            std::max(largest, std::abs(static_cast<int>(lastPost[i]) - static_cast<int>(finalFrame[i])));
    }
    EXPECT_LE(largest, 1);

    const std::string report = readFile(folder + "/report.txt");
    for (const char* part : {"GPU time per pass", "geometry", "tone mapping", "Camera", "position",
                             "fog none (type 0)", "display final image (mode 0)", "depth of field", "Counts",
                             "objects drawn", "shadow cubes rendered 1", "Last log lines", "hot key F11"})
    {
        EXPECT_NE(report.find(part), std::string::npos) << part << " is missing from\n" << report;
    }

    // A real browser loads the page and every image on it.
    std::string where;
    if (runCommand({"sh", "-c", "command -v chromium"}, &where) != 0)
    {
        std::printf("chromium is not installed: the page was not opened in a browser\n");
        return;
    }
    // Through a shell that silences the browser's complaints about the missing system bus.
    std::vector<std::string> browser = {"sh",
                                        "-c",
                                        "exec \"$@\" 2>/dev/null",
                                        "sh",
                                        "chromium",
                                        "--headless",
                                        "--disable-gpu",
                                        "--no-first-run",
                                        "--disable-background-networking",
                                        "--disable-component-update",
                                        "--disable-sync",
                                        "--user-data-dir=" + m_box.path() + "/browser",
                                        "--virtual-time-budget=20000"};
    if (geteuid() == 0)
    {
        browser.push_back("--no-sandbox");
    }
    std::vector<std::string> dump = browser;
    dump.push_back("--dump-dom");
    dump.push_back("file://" + folder + "/index.html");
    std::string dom;
    ASSERT_EQ(runCommand(dump, &dom, 120.0), 0) << dom;
    const std::string loaded =
        "data-loaded=\"" + std::to_string(images.size()) + "/" + std::to_string(images.size()) + "\"";
    EXPECT_NE(dom.find(loaded), std::string::npos) << "the browser did not load every image:\n"
                                                   << dom.substr(0, 2000);
    std::vector<std::string> shot = browser;
    shot.push_back("--window-size=1400,2400");
    shot.push_back("--screenshot=" + m_box.path() + "/dossier_page.png");
    shot.push_back("file://" + folder + "/index.html");
    EXPECT_EQ(runCommand(shot, nullptr, 120.0), 0);
    EXPECT_TRUE(fs::exists(m_box.path() + "/dossier_page.png"));
    if (const char* keep = std::getenv("HALVORN_DOSSIER_SHOT"))
    {
        fs::copy_file(m_box.path() + "/dossier_page.png", keep, fs::copy_options::overwrite_existing);
    }
}
} // namespace

} // namespace halvorn
