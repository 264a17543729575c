// GPU time per pass of the deferred renderer over the demo world, every effect on, at
// 800 x 600. The figures are printed for whoever tunes the renderer; the test checks
// only that the timing sees every pass the frame ran.

#include "support/DeferredRendererTestSupport.h"

#include "halvorn/graphics/CPassTimeline.h"
#include "halvorn/scene/CFirstPersonCamera.h"
#include "halvorn/scene/CSceneLoader.h"
#include "halvorn/scene/IAnimationController.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace halvorn
{

namespace
{
constexpr int WarmUpFrames = 5;
// Even, so median() settles on the sixteenth smallest of 30 samples instead of averaging the
// middle pair.
constexpr int TimedFrames = 30;
// The demo state's frame step when the world animates at 30 frames per second.
constexpr float AnimationStep = 1.0f / 30.0f;

// Takes its samples by value, so sorting leaves the caller's list in the order it was recorded. An
// empty list gives 0.0, which would fail the test's greater-than-zero check.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

class CDeferredRendererTimingTest : public DeferredRendererGlTest
{
protected:
    void loadDemoWorld()
    {
        CSceneLoader loader(m_resources.get());
        ASSERT_TRUE(loader.load("data/world/test_1.json", m_scene.get(), m_animations));
        m_window->setSize(800, 600);
        // The demo's start view.
        m_camera = std::make_unique<CFirstPersonCamera>(
            glm::vec3(0.5f, 0.0f, 0.5f), glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f), 45.0f,
            4.0f / 3.0f, 0.01f, 1000.0f);
        CameraSettings& settings = m_camera->getSettings();
        settings.fxaa = true;
        settings.depthOfField = true;
        settings.godRays = true;
        settings.lensFlare = true;
        settings.celShading = true;
    }

    // Moves the animations on by a fixed step, not by elapsed time, so the world passes through
    // the same poses however fast the machine draws.
    void animatedFrame()
    {
        for (const auto& animation : m_animations)
        {
            animation->update(AnimationStep);
        }
        drawFrame(*m_camera);
    }

    std::vector<std::shared_ptr<IAnimationController>> m_animations;
    std::unique_ptr<CFirstPersonCamera> m_camera;
};

TEST_F(CDeferredRendererTimingTest, DemoWorldWithEveryEffectOnReportsEveryPass)
{
    loadDemoWorld();
    CPassTimeline timeline;
    // The renderer keeps the address of a local object. It belongs to the fixture and outlives the
    // test body, so the list is emptied again after the timed loop.
    m_renderer->setPassListeners({&timeline});
    for (int frame = 0; frame < WarmUpFrames; ++frame)
    {
        timeline.startFrame();
        animatedFrame();
    }
    // Waits for the warm-up work to complete, so that none of it runs into the first wall time.
    glFinish();

    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> samples;
    std::vector<double> wall;
    for (int frame = 0; frame < TimedFrames; ++frame)
    {
        // Each frame's start reads the one before it.
        timeline.startFrame();
        const auto start = std::chrono::steady_clock::now();
        animatedFrame();
        glFinish();
        wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // Read before the current frame could be reported: the first round records the last
        // warm-up frame, and the last timed frame adds a wall time only.
        for (const PassTime& pass : timeline.getHistory().back())
        {
            // The map sorts by name, so the order in which the passes first appear is kept
            // separately for the printout.
            if (samples.count(pass.name) == 0)
            {
                order.push_back(pass.name);
            }
            samples[pass.name].push_back(pass.milliseconds);
        }
    }
    m_renderer->setPassListeners({});

    std::printf("deferred frame, demo world, 800x600, median of %d frames (GPU ms):\n", TimedFrames);
    double sum = 0.0;
    for (const std::string& pass : order)
    {
        const double ms = median(samples[pass]);
        sum += ms;
        std::printf("  %-40s %7.2f\n", pass.c_str(), ms);
    }
    std::printf("  %-40s %7.2f\n  %-40s %7.2f\n", "sum", sum, "wall per frame", median(wall));

    const FrameStats& stats = m_renderer->getFrameStats();
    EXPECT_EQ(stats.shadowMapsRendered, 1);
    EXPECT_EQ(stats.shadowCubesRendered, 2);
    for (const char* pass : {"geometry", "shadow cube", "point light", "shadow map", "directional light",
                             "illumination", "tone mapping", "display"})
    {
        // Exactly one entry per frame and name is required, although two shadow cubes are drawn. A
        // pass that was never reported gets an empty list from operator[], so it fails here with
        // size 0.
        ASSERT_EQ(samples[pass].size(), static_cast<std::size_t>(TimedFrames)) << pass;
        EXPECT_GT(median(samples[pass]), 0.0) << pass;
    }
}

} // namespace

} // namespace halvorn
