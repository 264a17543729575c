// The programs of examples/ built as a user builds them: this build is installed to a
// scratch prefix, examples/ is configured from outside the source tree against it with
// find_package, built, and every example runs for a few frames under Xvfb; the last
// frame of each is compared with its reference in tests/examples/references/ as the
// golden frames are (1/255 per channel, 0.1 % of the pixels). The same project is also
// configured with the engine's sources as a subproject.
//
// HALVORN_UPDATE_EXAMPLE_FRAMES=1 (scripts/update-golden-frames examples) writes the
// frames over the references instead; look at them before committing them.

#include "golden/ImageComparison.h"
#include "support/GlTestContext.h"
#include "support/XSession.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace halvorn
{

namespace fs = std::filesystem;

namespace
{
constexpr int ChannelThreshold = 1;
constexpr double MaxFailingShare = 0.001;
// Two seconds of fixed steps: long enough for every example to have moved, short enough
// for a sanitizer build on two cores.
constexpr const char* Frames = "60";
constexpr const char* Size = "400x300";
const char* const Examples[] = {"lit_cube", "world_flight", "game_state", "post_effect"};

const std::string SourceDir = HALVORN_SOURCE_DIR;
const std::string Scratch = HALVORN_BUILD_DIR "/examples";
const std::string Prefix = Scratch + "/install";
const std::string ReferenceFolder = SourceDir + "/tests/examples/references";

// The command's exit code, its standard output and error together in `output`.
int run(const std::vector<std::string>& command, std::string& output, double timeoutSeconds)
{
    std::vector<std::string> shell{"sh", "-c", "exec \"$0\" \"$@\" 2>&1"};
    shell.insert(shell.end(), command.begin(), command.end());
    return runCommand(shell, &output, timeoutSeconds);
}

// The references were drawn by llvmpipe, as the golden frames were.
bool isReferenceDriver()
{
    GlTestContext context;
    const auto* name = context.valid() ? reinterpret_cast<const char*>(glGetString(GL_RENDERER)) : nullptr;
    return name != nullptr && std::string(name).find("llvmpipe") != std::string::npos;
}

std::string readText(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class ExamplesProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
        {
            GTEST_SKIP() << "no X display: run the tests under Xvfb";
        }
        holdXConnection();
    }
};
} // namespace

TEST_F(ExamplesProgramTest, BuildAgainstAScratchInstallAndDrawTheirReferenceFrames)
{
    std::error_code ignored;
    fs::remove_all(Scratch, ignored);
    fs::create_directories(Scratch + "/run/log");
    std::string output;

    // The package, as `cmake --install` lays it out.
    ASSERT_EQ(run({"cmake", "--install", HALVORN_BUILD_DIR, "--prefix", Prefix}, output, 300.0), 0) << output;
    for (const char* file : {"lib/cmake/Halvorn/HalvornConfig.cmake", "lib/cmake/Halvorn/HalvornConfigVersion.cmake",
                             "lib/cmake/Halvorn/HalvornTargets.cmake", "lib/pkgconfig/halvorn.pc",
                             "lib/libhalvorn_engine.a", "include/halvorn/engine/CEngine.h",
                             "include/halvorn/base/Version.h", "bin/halvorn", "bin/halvorn_bench",
                             "bin/halvorn_capture", "share/halvorn/data/startup.ini",
                             "share/halvorn/data/shader/display_pass.ini", "share/doc/halvorn/LICENSE"})
    {
        EXPECT_TRUE(fs::exists(Prefix + "/" + file)) << file << " was not installed";
    }

    // The installed capture tool, outside the tree: without the engine's own views it says
    // how to name a views file; with one of a user's, it draws into the folder it makes.
    const std::string capture = Prefix + "/bin/halvorn_capture";
    ASSERT_EQ(run({"sh", "-c", "cd '" + Scratch + "/run' && exec '" + capture + "' --list"}, output, 60.0), 1)
        << output;
    EXPECT_NE(output.find("--views FILE"), std::string::npos) << output;
    {
        std::ofstream views(Scratch + "/run/my_views.json");
        views << R"({"views": [{"name": "cube", "world": "data/world/examples/lit_cube.json", "window": [64, 48]}]})";
    }
    ASSERT_EQ(run({"sh", "-c", "cd '" + Scratch + "/run' && exec '" + capture + "' --views my_views.json --out shots"},
                  output, 120.0),
              0)
        << output;
    EXPECT_TRUE(fs::exists(Scratch + "/run/shots/cube.png")) << output;

    // Configured from outside the tree: nothing of the source tree but examples/ itself.
    ASSERT_EQ(run({"cmake", "-S", SourceDir + "/examples", "-B", Scratch + "/build", "-G", "Ninja",
                   "-DCMAKE_BUILD_TYPE=" HALVORN_BUILD_TYPE, "-DCMAKE_CXX_COMPILER=" HALVORN_CXX_COMPILER,
                   "-DCMAKE_PREFIX_PATH=" + Prefix},
                  output, 300.0),
              0)
        << output;
    ASSERT_NE(readText(Scratch + "/build/CMakeCache.txt").find("Halvorn_DIR:PATH=" + Prefix + "/lib/cmake/Halvorn"),
              std::string::npos)
        << "find_package did not find the scratch install";
    ASSERT_EQ(run({"cmake", "--build", Scratch + "/build"}, output, 600.0), 0) << output;

    // The same project with the engine's sources as a subproject: configured only (the
    // build would compile the engine again), which is where paths of the wrong project
    // would show ("No SOURCES given to target").
    ASSERT_EQ(run({"cmake", "-S", SourceDir + "/examples", "-B", Scratch + "/subproject", "-G", "Ninja",
                   "-DCMAKE_BUILD_TYPE=" HALVORN_BUILD_TYPE, "-DHALVORN_SOURCE=" + SourceDir},
                  output, 300.0),
              0)
        << output;
    const std::string subproject = readText(Scratch + "/subproject/build.ninja");
    EXPECT_NE(subproject.find("libhalvorn_engine.a"), std::string::npos);
    EXPECT_EQ(subproject.find("test_base_"), std::string::npos) << "a subproject builds no tests of the engine";

    const bool update = std::getenv("HALVORN_UPDATE_EXAMPLE_FRAMES") != nullptr;
    const bool compare = isReferenceDriver();
    if (!compare)
    {
        std::printf("the references were drawn by llvmpipe, this driver draws otherwise: frames not compared\n");
    }
    for (const char* example : Examples)
    {
        // Their own data from examples/data, the engine's from the installed package.
        const std::string frame = Scratch + "/" + example + ".png";
        ASSERT_EQ(run({"sh", "-c",
                       "cd '" + Scratch + "/run' && rm -f log/*.log && exec '" + Scratch + "/build/" + example +
                           "' --data '" + SourceDir + "/examples/data' --size " + Size + " --frames " + Frames +
                           " --save-frame '" + frame + "'"},
                      output, 120.0),
                  0)
            << example << ":\n"
            << output;
        EXPECT_EQ(output.find("] "), std::string::npos) << example << " warned or failed:\n" << output;
        std::string log;
        for (const auto& entry : fs::directory_iterator(Scratch + "/run/log"))
        {
            log += readText(entry.path());
        }
        EXPECT_NE(log.find("data from " + SourceDir + "/examples/data, " + Prefix + "/share/halvorn/data"),
                  std::string::npos)
            << example << " did not read the engine's data from the package it was built on:\n"
            << log;

        const std::string referencePath = ReferenceFolder + "/" + example + ".png";
        if (update)
        {
            fs::copy_file(frame, referencePath, fs::copy_options::overwrite_existing);
            std::printf("%s written: look at it before committing it\n", referencePath.c_str());
            continue;
        }
        RgbImage actual;
        RgbImage reference;
        std::string error;
        ASSERT_TRUE(loadPng(frame, actual, error)) << example << ": " << error;
        if (!compare)
        {
            continue;
        }
        ASSERT_TRUE(loadPng(referencePath, reference, error))
            << example << ": no reference (" << error << "): run `scripts/update-golden-frames examples`";
        const ImageDifference difference = compareImages(actual, reference, ChannelThreshold);
        if (!isWithinTolerance(difference, MaxFailingShare))
        {
            const std::string differencePath = Scratch + "/" + example + ".difference.png";
            savePng(differencePath, difference.picture);
            ADD_FAILURE() << example << ": " << difference.failingPixels << " of " << difference.pixelCount
                          << " pixels differ by more than " << ChannelThreshold << "/255, largest "
                          << difference.largestChannelDifference << "/255\n  frame:      " << frame
                          << "\n  difference: " << differencePath << "\n  reference:  " << referencePath
                          << "\nIf the change of look is intended: scripts/update-golden-frames examples";
        }
    }
}

} // namespace halvorn
