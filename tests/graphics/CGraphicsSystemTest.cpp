#include "halvorn/graphics/CGraphicsSystem.h"

#include "halvorn/graphics/IScreenOverlay.h"
#include "halvorn/graphics/gl/CGlState.h"
#include "halvorn/graphics/gl/IGraphicsResourceManager.h"
#include "halvorn/resource/CResourceManager.h"
#include "halvorn/scene/FrustumCulling.h"
#include "halvorn/scene/ICamera.h"
#include "halvorn/scene/IScene.h"
#include "support/CTestWindow.h"
#include "support/GlTestContext.h"

#include <epoxy/gl.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace halvorn
{

// The graphics system built on the repository's real shader programs and meshes.
namespace
{
// Pixel positions in the tests rest on this size: the centre is 32, and a panel 12 pixels below
// the top edge has its upper edge at 64 - 12 = 52.
constexpr int WindowSize = 64;

std::string valueOf(const CGraphicsSystem& graphics, const std::string& key)
{
    const auto& values = graphics.getDebugInfo().getValues();
    const auto found = values.find(key);
    return found == values.end() ? "<none>" : found->second;
}

class CGraphicsSystemTest : public GlTest
{
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before anything that needs the context is built.
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        m_resources = std::make_unique<CResourceManager>();
        m_graphics = std::make_unique<CGraphicsSystem>();
        ASSERT_TRUE(m_graphics->init(m_resources.get()));
        m_window = std::make_unique<CTestWindow>(context()->window(), WindowSize, WindowSize);
    }

    void TearDown() override
    {
        // The culling switch is reached through free functions and outlives the fixture, so it is
        // put back on for the tests that follow.
        setFrustumCullingEnabled(true);
        // The system was handed a plain pointer to the resource manager, so it goes first, and
        // both go before the base class tears down.
        m_graphics.reset();
        m_resources.reset();
        GlTest::TearDown();
    }

    // Whether scene passes draw lines: the switch the state cache hands the passes.
    bool drawsLines() const { return m_graphics->getGraphicsResourceManager()->getGlState().isWireframe(); }

    // Declared ahead of the system that points to it, so member destruction, which runs in reverse
    // order, also releases the system first.
    std::unique_ptr<CResourceManager> m_resources;
    std::unique_ptr<CGraphicsSystem> m_graphics;
    std::unique_ptr<CTestWindow> m_window;
};
} // namespace

TEST_F(CGraphicsSystemTest, StartsDeferredFilledWithOverlayBlending)
{
    EXPECT_FALSE(m_graphics->isForwardRendererCurrent());
    EXPECT_FALSE(m_graphics->isWireframe());
    EXPECT_NE(m_graphics->getGraphicsResourceManager(), nullptr);
    // Blending starts on, so the first toggle turns it off.
    EXPECT_FALSE(m_graphics->toggleOverlayBlending());
    // The toggles return the new state, so true here means the debug display started switched off.
    EXPECT_TRUE(m_graphics->toggleDebugInfo());
}

TEST_F(CGraphicsSystemTest, OnlyTheExactNameForwardSelectsTheForwardRenderer)
{
    // Apart from the two real names, these are near misses in case, an empty name and a trailing
    // space; they must select deferred.
    const struct
    {
        const char* name;
        bool forward;
    } cases[] = {{"forward", true},  {"deferred", false}, {"Forward", false},
                 {"FORWARD", false}, {"", false},         {"forward ", false}};
    for (const auto& c : cases)
    {
        // Starting from the opposite renderer forces the next call to make a change. For "Forward"
        // the system is first in forward, so a call that ignored unknown names would fail the
        // check.
        m_graphics->setRenderer(c.forward ? "deferred" : "forward");
        m_graphics->setRenderer(c.name);
        EXPECT_EQ(m_graphics->isForwardRendererCurrent(), c.forward) << '"' << c.name << '"';
        EXPECT_FALSE(m_graphics->isWireframe()) << c.name;
    }
}

TEST_F(CGraphicsSystemTest, WireframeTwiceReturnsToFilledAndDeferred)
{
    for (const char* before : {"deferred", "forward"})
    {
        m_graphics->setRenderer(before);
        m_graphics->toggleWireframe();
        EXPECT_TRUE(drawsLines()) << before;
        EXPECT_TRUE(m_graphics->isForwardRendererCurrent()) << before;
        // Leaving wireframe selects deferred even if forward was current before, so the earlier
        // renderer is not restored.
        m_graphics->toggleWireframe();
        EXPECT_FALSE(drawsLines()) << before;
        EXPECT_FALSE(m_graphics->isForwardRendererCurrent()) << before;
    }
    // Key 2 while in wireframe selects deferred but keeps the lines.
    m_graphics->toggleWireframe();
    m_graphics->setRenderer("deferred");
    EXPECT_TRUE(drawsLines());
    m_graphics->toggleWireframe();
}

TEST_F(CGraphicsSystemTest, FrustumCullingToggleStartsFromOn)
{
    EXPECT_FALSE(m_graphics->toggleFrustumCulling());
    // The free function must agree with the returned value, which shows that the toggle works on
    // the shared switch and not on a copy.
    EXPECT_FALSE(isFrustumCullingEnabled());
    EXPECT_TRUE(m_graphics->toggleFrustumCulling());
}

TEST_F(CGraphicsSystemTest, FirstFrameReportsZeroAndFpsFollowsAfterOneSecond)
{
    // A frame clock of the test's own: frames of 1/8 s, however long they really take.
    double now = 5.0;
    m_graphics->setFrameClock([&now] { return now; });
    m_graphics->toggleDebugInfo();
    m_graphics->draw(m_window.get());
    EXPECT_EQ(m_graphics->getFrameTime(), 0.0);
    EXPECT_EQ(valueOf(*m_graphics, "TimeDiff"), "0.000000");
    EXPECT_EQ(valueOf(*m_graphics, "FPS"), "0");

    // The FPS value is taken in the frame that reaches a second since the first.
    int framesDrawn = 1;
    while (m_graphics->getFramesPerSecond() == 0 && framesDrawn < 40)
    {
        now += 0.125;
        m_graphics->draw(m_window.get());
        ++framesDrawn;
    }
    EXPECT_EQ(framesDrawn, 9) << "eight steps of 1/8 s reach the second";
    EXPECT_EQ(m_graphics->getFrameTime(), 0.125);
    EXPECT_EQ(valueOf(*m_graphics, "TimeDiff"), "0.125000");
    // Every frame drawn before the one that closed the period is counted.
    EXPECT_EQ(m_graphics->getFramesPerSecond(), framesDrawn - 1);
    EXPECT_EQ(valueOf(*m_graphics, "FPS"), std::to_string(framesDrawn - 1));
}

TEST_F(CGraphicsSystemTest, DebugValuesFollowTheCameraAndStopWhenSwitchedOff)
{
    IScene* scene = m_graphics->createScene();
    ICamera* camera = m_graphics->createCamera();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(m_graphics->createScene(), scene);
    EXPECT_NE(m_graphics->createCamera(), camera);
    m_graphics->setActiveScene(scene);
    m_graphics->setActiveCamera(camera);

    m_graphics->draw(m_window.get());
    EXPECT_EQ(valueOf(*m_graphics, "Camera x"), "<none>") << "collected while switched off";

    m_graphics->toggleDebugInfo();
    m_graphics->draw(m_window.get());
    EXPECT_EQ(valueOf(*m_graphics, "Camera x"), "0.000000");
    EXPECT_EQ(valueOf(*m_graphics, "Culled objects"), "0");
    const std::string timeDiff = valueOf(*m_graphics, "TimeDiff");

    m_graphics->toggleDebugInfo();
    // The pause makes a newly collected time at least 0.02 s, so an unchanged string points to a
    // value that was not written again.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    m_graphics->draw(m_window.get());
    EXPECT_EQ(valueOf(*m_graphics, "TimeDiff"), timeDiff) << "the last values stay";
}

// The forward renderer clears with its own grey, whatever clear colour a deferred frame
// (here one with a point light, whose shadow cube clears to the largest float) used last.
TEST_F(CGraphicsSystemTest, ForwardFrameOfAnEmptySceneIsItsOwnClearColour)
{
    IScene* scene = m_graphics->createScene();
    scene->addPointLight(glm::vec3(0.0f), 5.0f, glm::vec3(1.0f), 1.0f, true);
    m_graphics->setActiveScene(scene);
    m_graphics->setActiveCamera(m_graphics->createCamera());
    // This deferred frame has to come first, since it leaves behind the clear colour that the
    // forward frame must replace.
    m_graphics->draw(m_window.get());
    m_graphics->setRenderer("forward");
    m_graphics->draw(m_window.get());
    const std::vector<std::uint8_t> p = readPixelsRgba(WindowSize / 2, WindowSize / 2, 1, 1);
    // 153 is 0.6 x 255, equal in the three channels.
    EXPECT_NEAR(p[0], 153, 2);
    EXPECT_NEAR(p[1], 153, 2);
    EXPECT_NEAR(p[2], 153, 2);
}

// An overlay that draws nothing and says its readouts take the top rows of the window.
class CTopBandOverlay : public IScreenOverlay
{
public:
    explicit CTopBandOverlay(int band) : m_band(band) {}
    void drawOverlay(COverlayCanvas&) override {}
    int getTopBand(int, int) const override { return m_band; }

private:
    int m_band;
};

TEST_F(CGraphicsSystemTest, NoticeGoesBelowTheActiveOverlaysTopBand)
{
    const auto blueAt = [&](int y)
    {
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        m_graphics->draw(m_window.get());
        return static_cast<int>(readPixelsRgba(14, y, 1, 1)[2]);
    };
    m_graphics->showNotice("ab");
    // Without an overlay the panel (black at 0.6) spans rows 16 to 52 of the 64.
    EXPECT_NEAR(blueAt(50), 102, 2);
    EXPECT_NEAR(blueAt(14), 255, 2);
    // Below a band of 20 rows it keeps its 12-pixel margin: rows -4 to 32.
    CTopBandOverlay overlay(20);
    m_graphics->setActiveOverlay(&overlay);
    EXPECT_NEAR(blueAt(50), 255, 2) << "the band's rows stay clear";
    EXPECT_NEAR(blueAt(14), 102, 2);
    m_graphics->setActiveOverlay(nullptr);
    EXPECT_NEAR(blueAt(50), 102, 2);
}

TEST_F(CGraphicsSystemTest, NoticeStaysTwoSecondsOfFrameClockAndHelpCardToggles)
{
    double now = 10.0;
    m_graphics->setFrameClock([&] { return now; });
    const auto frame = [&]
    {
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        m_graphics->draw(m_window.get());
        const std::vector<std::uint8_t> p = readPixelsRgba(14, 50, 1, 1);
        return static_cast<int>(p[2]);
    };
    // The notice's panel starts 12 pixels from the top left corner; black at 0.6 over blue.
    m_graphics->showNotice("ab");
    EXPECT_NEAR(frame(), 102, 2);
    now = 11.9;
    EXPECT_NEAR(frame(), 102, 2);
    EXPECT_EQ(m_graphics->getNotice(), "ab");
    now = 12.0;
    EXPECT_NEAR(frame(), 255, 2);
    EXPECT_EQ(m_graphics->getNotice(), "");

    // The card, centred, darkens more: black at 0.8.
    m_graphics->setHelpCard({"x"});
    EXPECT_FALSE(m_graphics->isHelpCardShown());
    EXPECT_TRUE(m_graphics->toggleHelpCard());
    frame();
    EXPECT_NEAR(readPixelsRgba(20, 17, 1, 1)[2], 51, 2);
    EXPECT_FALSE(m_graphics->toggleHelpCard());
    frame();
    EXPECT_NEAR(readPixelsRgba(20, 17, 1, 1)[2], 255, 2);
}

} // namespace halvorn
