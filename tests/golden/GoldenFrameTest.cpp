// Every view of tests/golden/views.json, drawn by the real capture program in a window of
// its own, against its committed reference. A pixel fails when a channel differs by more
// than 1/255; a view fails when more than 0.1 % of its pixels fail. A failing view leaves
// its frame and a difference image in the build folder and names them.

#include "golden/ImageComparison.h"
#include "support/GlTestContext.h"
#include "tools/capture/ViewList.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace halvorn
{

namespace fs = std::filesystem;

namespace
{
// llvmpipe draws every view to the same bytes on every run, whatever its thread count, so
// the tolerance only lets last-bit rounding through. 4/255 over 0.5 % let real faults pass:
// the bloom at half strength on 12 of the 19 views that show it, the vignette's darkening
// at half on the game's screens, the god-ray mask without anti-aliasing before it.
constexpr int ChannelThreshold = 1;
constexpr double MaxFailingShare = 0.001;
constexpr const char* ReferenceDriver = "llvmpipe";
constexpr const char* UpdateCommand = "scripts/update-golden-frames";

const std::string ViewsFile = HALVORN_SOURCE_DIR "/tests/golden/views.json";
const std::string ReferenceFolder = HALVORN_SOURCE_DIR "/tests/golden/references";
const std::string OutputFolder = HALVORN_GOLDEN_OUTPUT;

std::vector<std::string> viewNames()
{
    std::vector<CaptureView> views;
    std::string error;
    std::vector<std::string> names;
    if (readViewList(ViewsFile, views, error))
    {
        for (const CaptureView& view : views)
        {
            names.push_back(view.name);
        }
    }
    return names;
}

std::string readText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The renderer string of this machine's GL driver, as a window of the tests sees it.
std::string driverName()
{
    GlTestContext context;
    const auto* name = context.valid() ? reinterpret_cast<const char*>(glGetString(GL_RENDERER)) : nullptr;
    return name != nullptr ? name : "";
}

class GoldenFrameGlTest : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
        {
            GTEST_SKIP() << "no X display: run the tests under Xvfb";
        }
        const std::string driver = driverName();
        ASSERT_FALSE(driver.empty()) << "could not open a GL 4.3 core window";
        if (driver.find(ReferenceDriver) == std::string::npos)
        {
            GTEST_SKIP() << "the references were drawn by " << ReferenceDriver << "; this driver is \""
                         << driver << "\", whose frames differ in detail: not compared";
        }
    }
};
} // namespace

TEST(GoldenViewsTest, TheViewsFileReadsAndNamesOneReferencePerView)
{
    std::vector<CaptureView> views;
    std::string error;
    ASSERT_TRUE(readViewList(ViewsFile, views, error)) << error;
    std::vector<std::string> unused;
    for (const auto& entry : fs::directory_iterator(ReferenceFolder))
    {
        const std::string name = entry.path().stem().string();
        bool used = false;
        for (const CaptureView& view : views)
        {
            used = used || view.name == name;
        }
        if (!used)
        {
            unused.push_back(entry.path().filename().string());
        }
    }
    EXPECT_TRUE(unused.empty()) << "references without a view (remove them): "
                                << ::testing::PrintToString(unused);
}

TEST_P(GoldenFrameGlTest, MatchesItsReference)
{
    const std::string view = GetParam();
    fs::create_directories(OutputFolder);
    const std::string actualPath = OutputFolder + "/" + view + ".png";
    const std::string differencePath = OutputFolder + "/" + view + ".difference.png";
    const std::string logPath = OutputFolder + "/" + view + ".log";
    const std::string referencePath = ReferenceFolder + "/" + view + ".png";
    std::error_code ignored;
    fs::remove(actualPath, ignored);
    fs::remove(differencePath, ignored);

    const std::string command = "cd '" HALVORN_SOURCE_DIR "' && '" HALVORN_CAPTURE "' --views '" + ViewsFile +
                                "' --out '" + OutputFolder + "' " + view + " > '" + logPath + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "the capture failed:\n" << readText(logPath);

    RgbImage actual;
    RgbImage reference;
    std::string error;
    ASSERT_TRUE(loadPng(actualPath, actual, error)) << error;
    ASSERT_TRUE(loadPng(referencePath, reference, error))
        << "no reference for view " << view << " (" << error << "): render it with `" << UpdateCommand << " "
        << view << "`, look at it and commit it";

    const ImageDifference difference = compareImages(actual, reference, ChannelThreshold);
    if (isWithinTolerance(difference, MaxFailingShare))
    {
        fs::remove(actualPath, ignored);
        fs::remove(logPath, ignored);
        return;
    }
    if (!difference.sameSize)
    {
        FAIL() << "view " << view << " is " << actual.width << "x" << actual.height << ", its reference "
               << reference.width << "x" << reference.height << "\n  frame:     " << actualPath
               << "\n  reference: " << referencePath;
    }
    savePng(differencePath, difference.picture);
    const auto percent = [](double share)
    {
        std::ostringstream text;
        text << std::fixed << std::setprecision(3) << 100.0 * share << " %";
        return text.str();
    };
    ADD_FAILURE() << "view " << view << ": " << difference.failingPixels << " of " << difference.pixelCount
                  << " pixels (" << percent(difference.failingShare()) << ") differ by more than "
                  << ChannelThreshold << "/255 in a channel, largest " << difference.largestChannelDifference
                  << "/255; at most " << percent(MaxFailingShare) << " may"
                  << "\n  frame:      " << actualPath << "\n  difference: " << differencePath
                  << " (red: failing, blue: within the threshold)\n  reference:  " << referencePath
                  << "\nIf the change of look is intended, re-render with `" << UpdateCommand << " " << view
                  << "`, look at the new PNG and commit it with the change.";
}

INSTANTIATE_TEST_SUITE_P(Views, GoldenFrameGlTest, ::testing::ValuesIn(viewNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GoldenFrameGlTest);

} // namespace halvorn
