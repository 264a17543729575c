#include "halvorn/engine/CEngineServices.h"

#include "halvorn/graphics/CGraphicsSystem.h"
#include "halvorn/resource/CResourceManager.h"
#include "halvorn/window/CGlfwInputProvider.h"
#include "halvorn/window/CGlfwWindow.h"
#include "support/CLogCapture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace halvorn
{

// The services on a real window: built in order, torn down so that they can be built
// again in the same process, and failures that leave nothing half-built behind.
namespace
{
constexpr int Width = 160;
constexpr int Height = 120;

bool logged(const CLogCapture& log, const std::string& line)
{
    return std::find(log.m_lines.begin(), log.m_lines.end(), line) != log.m_lines.end();
}

class CEngineServicesGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
        {
            GTEST_SKIP() << "no X display: run the tests under Xvfb";
        }
    }
};
} // namespace

TEST_F(CEngineServicesGlTest, BuildsEveryServiceWithTheNamedRendererAndBuildsAgainAfterShutdown)
{
    CEngineServices services;
    for (const char* renderer : {"forward", "deferred"})
    {
        SCOPED_TRACE(renderer);
        // Without the keyboard focus: the input tests running beside this one type into their own window.
        ASSERT_TRUE(services.openWindow(Width, Height, "services", /*takeFocus=*/false));
        ASSERT_TRUE(services.createServices(renderer));
        ASSERT_NE(services.getWindow(), nullptr);
        EXPECT_EQ(services.getWindow()->getWidth(), Width);
        EXPECT_NE(services.getInputProvider(), nullptr);
        EXPECT_NE(services.getResourceManager(), nullptr);
        ASSERT_NE(services.getGraphicsSystem(), nullptr);
        EXPECT_EQ(services.getGraphicsSystem()->isForwardRendererCurrent(),
                  std::string(renderer) == "forward");
        // A second open keeps the window it has.
        const CGlfwWindow* window = services.getWindow().get();
        EXPECT_TRUE(services.openWindow(Width * 2, Height * 2, "services", /*takeFocus=*/false));
        EXPECT_EQ(services.getWindow().get(), window);

        // GL objects go while the context lives; GLFW then starts afresh for the next round.
        services.shutdown();
        EXPECT_EQ(services.getWindow(), nullptr);
        EXPECT_EQ(services.getInputProvider(), nullptr);
        EXPECT_EQ(services.getResourceManager(), nullptr);
        EXPECT_EQ(services.getGraphicsSystem(), nullptr);
    }
}

TEST_F(CEngineServicesGlTest, ServicesNeedTheWindow)
{
    CLogCapture log;
    CEngineServices services;
    EXPECT_FALSE(services.createServices("deferred"));
    EXPECT_TRUE(logged(log, "[engine] services need the window, which is not open"));
    EXPECT_EQ(services.getResourceManager(), nullptr);
    EXPECT_EQ(services.getGraphicsSystem(), nullptr);
}

TEST_F(CEngineServicesGlTest, GraphicsFailureIsLoggedAndTornDownWithTheRest)
{
    // Away from the repository root there is no data/, so no renderer can load its programs.
    const std::filesystem::path root = std::filesystem::current_path();
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "halvorn_services_no_data";
    std::filesystem::create_directories(empty);
    std::filesystem::current_path(empty);
    {
        CLogCapture log;
        CEngineServices services;
        ASSERT_TRUE(services.openWindow(Width, Height, "services", /*takeFocus=*/false));
        EXPECT_FALSE(services.createServices("deferred"));
        EXPECT_TRUE(logged(log, "[engine] graphics system init failed"));
    }
    std::filesystem::current_path(root);
    std::filesystem::remove_all(empty);

    // Nothing of the failed run is left to stop the next one.
    CEngineServices services;
    ASSERT_TRUE(services.openWindow(Width, Height, "services", /*takeFocus=*/false));
    EXPECT_TRUE(services.createServices("deferred"));
}

} // namespace halvorn
