#include "program/ProgramRunner.h"

#include <gtest/gtest.h>
#include <lodepng.h>

#include <string>
#include <vector>

// Real models of different shapes (tests/program/models/, written by
// tools/modelgen/make_test_models.py) through the real program: the viewer shows each, a
// file that cannot be read ends the program with code 1 and its reason, and the texture
// of an OBJ file is the right way up in a world.

namespace halvorn
{

namespace
{
const std::string Models = "tests/program/models/";

class ModelProgramTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (IsSkipped())
        {
            return;
        }
        m_box.copyFromSource("tests/program/models");
    }
};

struct Rgb
{
    int r, g, b;
};
} // namespace

TEST_F(ModelProgramTest, TheViewerShowsEachModelAndEndsWithTheReasonForOneItCannotRead)
{
    struct Case
    {
        const char* file;
        int exitCode;
        // In the log (a model shown) or on standard error (a refusal).
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"groups.obj", 0,
         {"showing " + Models + "groups.obj: 1 part", "groups.obj: 1 line and point elements (\"l\", \"p\") are left out"}},
        {"concave.obj", 0, {"showing " + Models + "concave.obj: 1 part"}},
        {"hierarchy.gltf", 0, {"showing " + Models + "hierarchy.gltf: 3 parts"}},
        {"box.glb", 0, {"showing " + Models + "box.glb: 1 part"}},
        {"broken.gltf", 1,
         {Models + "broken.gltf: mesh 0 primitive 0 positions (accessor 0) holds 48 elements, which do not fit",
          "viewer setup failed: model file " + Models + "broken.gltf"}},
        {"missing.obj", 1, {Models + "missing.obj: cannot be opened", "viewer setup failed: model file " + Models}},
        {"groups.ob", 1, {"a mesh must be a Wavefront file ending in \".obj\""}},
    };
    for (const Case& c : cases)
    {
        ProgramRun run(m_box.path(), {}, {"--view", Models + c.file});
        if (c.exitCode == 0)
        {
            ASSERT_TRUE(run.waitUntilRunning()) << c.file << ": " << run.stderrText();
            EXPECT_EQ(run.pressUntilExit("Escape", 120.0), 0) << c.file << ": " << run.stderrText();
        }
        else
        {
            EXPECT_EQ(run.waitForExit(120.0), c.exitCode) << c.file << ": " << run.stderrText();
        }
        const std::string text = c.exitCode == 0 ? run.logText() : run.stderrText();
        for (const std::string& line : c.lines)
        {
            EXPECT_NE(text.find(line), std::string::npos) << c.file << ": no \"" << line << "\" in\n" << text;
        }
    }
}

TEST_F(ModelProgramTest, AnObjTextureIsTheRightWayUp)
{
    // The quad stands 2.5 units ahead of the demo's start camera, facing it, half a unit
    // each way around the eye's height; its material glows, so its colours are its image's.
    m_box.writeFile("data/world/uv.json", R"({"scene_objects": [{"mesh": ")" + Models + R"(uv.obj",
        "material": ")" + Models + R"(uv_marker.json", "position": [-1.2678, -0.5, 2.2678],
        "rotation": [0, -0.785398, 0], "scale": [0.5, 0.5, 0.5]}],
        "ambient_light": {"color": [1, 1, 1], "intensity": 1}})");
    ProgramRun run(m_box.path(), {}, {"--world", "data/world/uv.json", "--renderer", "forward"});
    ASSERT_TRUE(run.waitUntilRunning()) << run.stderrText();
    const std::string path = run.saveScreenshot();
    ASSERT_FALSE(path.empty()) << run.stderrText();
    std::vector<unsigned char> rgba;
    unsigned width = 0, height = 0;
    ASSERT_EQ(lodepng::decode(rgba, width, height, path), 0u) << path;
    const auto at = [&](unsigned x, unsigned y)
    {
        const unsigned char* p = &rgba[(std::size_t(y) * width + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    };
    struct Corner
    {
        const char* name;
        int dx, dy; // from the centre, in pixels; y down
        bool red, green, blue;
    };
    const Corner corners[] = {{"top left red", -40, -40, true, false, false},
                              {"top right yellow", 40, -40, true, true, false},
                              {"bottom left blue", -40, 40, false, false, true},
                              {"bottom right green", 40, 40, false, true, false}};
    for (const Corner& c : corners)
    {
        const Rgb p = at(width / 2 + c.dx, height / 2 + c.dy);
        const auto bright = [](int value) { return value > 150; };
        EXPECT_EQ(bright(p.r), c.red) << c.name << ": " << p.r << "," << p.g << "," << p.b;
        EXPECT_EQ(bright(p.g), c.green) << c.name << ": " << p.r << "," << p.g << "," << p.b;
        EXPECT_EQ(bright(p.b), c.blue) << c.name << ": " << p.r << "," << p.g << "," << p.b;
    }
    EXPECT_EQ(run.pressUntilExit("Escape", 120.0), 0) << run.stderrText();
}

} // namespace halvorn
