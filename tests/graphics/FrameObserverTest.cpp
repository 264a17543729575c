// The listeners of a frame's passes: the pass timeline (the inspector's GPU times) and the
// frame dossier (every intermediate image), each hearing a real frame of a small scene
// with a shadowed point light and a shadowed directional light, every effect on.

#include "support/DeferredRendererTestSupport.h"

#include "halvorn/graphics/CForwardRenderer.h"
#include "halvorn/graphics/CFrameDossier.h"
#include "halvorn/graphics/CPassTimeline.h"
#include "halvorn/graphics/CShadowPass.h"
#include "halvorn/graphics/PostChainPlan.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <lodepng.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace halvorn
{

namespace
{
// A post pass may run at a whole fraction of this size, which the dossier test checks by
// remainder: at half size 160 x 120 becomes 80 x 60.
constexpr int Width = 160;
constexpr int Height = 120;

// SetUp builds one scene and camera on top of the deferred renderer's fixture, and the tests draw
// it with different listeners attached.
class FrameObserverGlTest : public DeferredRendererGlTest
{
protected:
    void SetUp() override
    {
        DeferredRendererGlTest::SetUp();
        // A skip or a failed ASSERT in the base SetUp returns from that function alone, so it has
        // to be checked here before the window, scene and renderer are used.
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        m_window->setSize(Width, Height);
        addFloor();
        addBox(glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(1.0f));
        m_scene->addPointLight(glm::vec3(0.0f, 3.0f, 1.0f), 8.0f, glm::vec3(1.0f, 0.9f, 0.8f), 1.0f, true);
        m_scene->addDirectionalLight(glm::vec3(-0.3f, -1.0f, -0.2f), glm::vec3(0.6f), 0.5f, true);
        m_scene->setAmbientLight(glm::vec3(1.0f), 0.1f);
        m_camera = makeCamera(glm::vec3(0.0f, 2.5f, 5.0f), glm::vec3(0.0f, 0.5f, 0.0f));
        // Held by reference, so the switches below change the camera's own settings, which
        // chainPasses() later reads to predict the passes.
        CameraSettings& settings = m_camera->getSettings();
        settings.fxaa = true;
        settings.depthOfField = true;
        settings.godRays = true;
        settings.lensFlare = true;
        settings.celShading = true;
    }

    // The chain's passes for the camera's settings, in order.
    std::vector<std::string> chainPasses() const
    {
        std::vector<std::string> names;
        // The true stands for a loaded tone mapping; without it the plan ends in "composition"
        // instead. Repeated passes stay repeated here: "god rays" comes three times.
        for (const char* name : planPostChain(m_camera->getSettings(), true).passNames())
        {
            names.emplace_back(name);
        }
        return names;
    }

    // Attaches the listeners for exactly one deferred frame. They are detached at the end because
    // they are locals of the tests, and the renderer outlives them.
    void listenedFrame(std::vector<IPassListener*> listeners)
    {
        m_renderer->setPassListeners(std::move(listeners));
        drawFrame(*m_camera);
        m_renderer->setPassListeners({});
    }

    std::vector<std::uint8_t> finalImage() const
    {
        std::vector<std::uint8_t> bytes;
        for (const glm::vec4& texel : readTexture(*m_renderer->getPostProcessChain().getFinalImage()))
        {
            for (int c = 0; c < 3; ++c)
            {
                // Clamping comes first, as converting a float outside 0 to 255 to a byte is
                // undefined. The fraction is cut off: 0.5 * 255 = 127.5 becomes 127. Alpha is left
                // out.
                bytes.push_back(static_cast<std::uint8_t>(std::clamp(texel[c], 0.0f, 1.0f) * 255.0f));
            }
        }
        return bytes;
    }

    // Null until SetUp creates it; chainPasses() and listenedFrame() dereference it unchecked.
    std::unique_ptr<CStaticCamera> m_camera;
};

TEST_F(FrameObserverGlTest, TimelineNamesEveryPassInTheOrderTheFrameRanThem)
{
    CPassTimeline timeline;
    timeline.startFrame();
    listenedFrame({&timeline});
    // A frame enters the history when the next one starts. The earlier startFrame() had heard no
    // passes and is expected to add nothing, hence a size of 1 below.
    timeline.startFrame();

    ASSERT_EQ(timeline.getHistory().size(), 1u);
    std::vector<std::string> expected = {"geometry",   "ambient",           "shadow cube", "point light",
                                         "shadow map", "directional light", "illumination"};
    // With all effects on, the plan has 16 names, 14 of them distinct once the three "god rays"
    // are folded into one. With the 7 entries above and "display" that makes 22.
    for (const std::string& name : chainPasses())
    {
        // A pass that runs more than once is one entry, the sum of its runs.
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
        {
            expected.push_back(name);
        }
    }
    expected.push_back("display");
    std::vector<std::string> names;
    double total = 0.0;
    for (const PassTime& pass : timeline.getHistory().back())
    {
        names.push_back(pass.name);
        // A single short pass may measure as 0, so only the sum over the frame has to be above 0.
        EXPECT_GE(pass.milliseconds, 0.0) << pass.name;
        total += pass.milliseconds;
    }
    EXPECT_EQ(names, expected);
    EXPECT_GT(total, 0.0);
    // Frames timed later come after it; a mean over frames keeps the newest frame's order.
    listenedFrame({&timeline});
    timeline.startFrame();
    ASSERT_EQ(timeline.getHistory().size(), 2u);
    // 30 is more than the two frames held, so the mean has to manage with fewer. It yields one
    // entry per pass, not one per pass and frame.
    EXPECT_EQ(timeline.averageOfLast(30).size(), expected.size());
}

TEST_F(FrameObserverGlTest, ForwardFrameIsOneTimedPass)
{
    std::unique_ptr<CForwardRenderer> forward = createForwardRenderer(m_resources.get());
    ASSERT_NE(forward, nullptr);
    CPassTimeline timeline;
    // listenedFrame() drives the deferred renderer, so the listener is attached to the forward one
    // by hand, and detached before the timeline goes out of scope.
    forward->setPassListeners({&timeline});
    forward->draw(m_scene.get(), m_camera.get(), m_window.get(), m_gpu.get());
    forward->setPassListeners({});
    timeline.startFrame();
    ASSERT_EQ(timeline.getHistory().size(), 1u);
    ASSERT_EQ(timeline.getHistory().back().size(), 1u);
    EXPECT_EQ(timeline.getHistory().back()[0].name, "forward");
    EXPECT_GT(timeline.getHistory().back()[0].milliseconds, 0.0);
    // The two objects are the floor and the box from SetUp.
    EXPECT_EQ(forward->getFrameStats().objectsDrawn, 2);
}

TEST_F(FrameObserverGlTest, ListeningToAFrameLeavesItsImageAsItWas)
{
    // The same scene is drawn first without listeners, as the reference. A listener that disturbed
    // what later passes draw with would change the second image.
    drawFrame(*m_camera);
    const std::vector<std::uint8_t> unheard = finalImage();

    CPassTimeline timeline;
    CFrameDossier dossier;
    timeline.startFrame();
    listenedFrame({&timeline, &dossier});
    EXPECT_EQ(finalImage(), unheard);
}

TEST_F(FrameObserverGlTest, DossierHoldsEveryImageOfTheFrameAsEachPassLeftIt)
{
    CFrameDossier dossier;
    listenedFrame({&dossier});
    // The final frame is no pass's output: it is added by hand after the frame, and its entry has
    // an empty pass name and comes last.
    dossier.addFinalFrame(Width, Height);

    struct Expected
    {
        std::string pass;
        std::string title;
        // Above 0 it is the side of a square image, 0 means the window's size, and below 0 a whole
        // fraction of the window is accepted.
        int size;
    };
    // 0 stands for the window's size.
    std::vector<Expected> expected = {{"geometry", "G-buffer diffuse", 0},
                                      {"geometry", "G-buffer diffuse alpha", 0},
                                      {"geometry", "G-buffer normal", 0},
                                      {"geometry", "G-buffer normal alpha", 0},
                                      {"geometry", "G-buffer depth", 0},
                                      {"ambient", "light buffer after ambient", 0}};
    // The order matters: "-y" is the fourth face, so its image sits at 6 + 3 = 9, where the check
    // at the end of the test looks for it.
    for (const char* face : {"+x", "-x", "+y", "-y", "+z", "-z"})
    {
        expected.push_back({"shadow cube", std::string("shadow cube 1 face ") + face, CShadowPass::CubeSize});
    }
    expected.push_back({"point light", "light buffer after point light 1", 0});
    expected.push_back({"shadow map", "shadow map 1", CShadowPass::MapSize});
    expected.push_back({"directional light", "light buffer after directional light 1", 0});
    expected.push_back({"illumination", "illumination", 0});
    int round = 0;
    // 16 here: 6 images up to the ambient light, 6 cube faces, then point light, shadow map,
    // directional light and illumination.
    const std::size_t firstPost = expected.size();
    for (const std::string& name : chainPasses())
    {
        // Every post pass names its image as itself, the god rays' rounds each by its round.
        expected.push_back(
            {name, name == "god rays" ? "god rays, round " + std::to_string(++round) + " of 3" : name, -1});
    }
    expected.push_back({"", "final frame", 0});

    const std::vector<CFrameDossier::Image>& images = dossier.getImages();
    // Stops the test on a mismatch, since the loop below indexes both lists with the same i.
    ASSERT_EQ(images.size(), expected.size());
    for (std::size_t i = 0; i < images.size(); ++i)
    {
        const CFrameDossier::Image& image = images[i];
        EXPECT_EQ(image.pass, expected[i].pass) << image.title;
        EXPECT_EQ(image.title, expected[i].title);
        EXPECT_FALSE(image.note.empty()) << image.title;
        if (expected[i].size == 0)
        {
            EXPECT_EQ(image.width, Width) << image.title;
            EXPECT_EQ(image.height, Height) << image.title;
        }
        else if (expected[i].size > 0)
        {
            EXPECT_EQ(image.width, expected[i].size) << image.title;
            EXPECT_EQ(image.height, expected[i].size) << image.title;
        }
        else
        {
            // A post pass may run at a whole fraction of the window's size.
            EXPECT_TRUE(image.width > 0 && Width % image.width == 0) << image.title;
            // The test for above 0 comes first so that an empty image fails the expectation
            // instead of dividing by zero.
            EXPECT_TRUE(image.height > 0 && Height % image.height == 0) << image.title;
        }
        EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) *
                                           static_cast<std::size_t>(image.height) *
                                           static_cast<std::size_t>(image.channels))
            << image.title;
    }

    // Each post pass is kept as it left its target, not as the reused target ends the frame:
    // the depth of field's downsample and vertical blur write the same target.
    ASSERT_EQ(images[firstPost].title, "depth of field downsample");
    ASSERT_EQ(images[firstPost + 2].title, "depth of field vertical blur");
    EXPECT_NE(images[firstPost].pixels, images[firstPost + 2].pixels);
    // Each light adds to the light buffer.
    EXPECT_NE(images[5].pixels, images[12].pixels);

    // Depth: the box in the middle is nearer (darker) than the empty sky at the top.
    const CFrameDossier::Image& depth = images[4];
    // Depth is stored as one byte per pixel, so a pixel's index is y * Width + x; the middle is 60
    // * 160 + 80 = 9680. The value 255 is the far end, where nothing was drawn.
    EXPECT_EQ(depth.pixels[0], 255);
    EXPECT_LT(depth.pixels[static_cast<std::size_t>(Height / 2) * Width + Width / 2], 200);
    // The light looks down at the box and the floor.
    const CFrameDossier::Image& below = images[6 + 3];
    // One texel below 128 is enough: something must lie in the nearer half of the stored range on
    // the face that looks down.
    EXPECT_LT(*std::min_element(below.pixels.begin(), below.pixels.end()), 128) << below.title;
}

TEST_F(FrameObserverGlTest, DossierWritesEachImageWithAReportAndAPageThatShowsThemInOrder)
{
    CFrameDossier dossier;
    listenedFrame({&dossier});
    dossier.addFinalFrame(Width, Height);

    // The process id keeps test processes running at the same time out of each other's folder.
    const std::string folder = ::testing::TempDir() + "/dossier_" + std::to_string(::getpid());
    // Clears leftovers of an earlier run with the same id, so that the files found below were
    // written by this one.
    std::filesystem::remove_all(folder);
    std::string reason;
    ASSERT_TRUE(dossier.write(folder, "report text\n", reason)) << reason;

    std::ifstream pageFile(folder + "/index.html");
    std::stringstream page;
    page << pageFile.rdbuf();
    std::size_t previous = 0;
    for (const CFrameDossier::Image& image : dossier.getImages())
    {
        std::vector<std::uint8_t> pixels;
        unsigned width = 0;
        unsigned height = 0;
        // lodepng returns 0 on success. The pixels are decoded to prove the file readable; only
        // its size is compared with the image.
        EXPECT_EQ(lodepng::decode(pixels, width, height, folder + "/" + image.file), 0u) << image.file;
        EXPECT_EQ(static_cast<int>(width), image.width) << image.file;
        EXPECT_EQ(static_cast<int>(height), image.height) << image.file;
        const std::size_t at = page.str().find("src=\"" + image.file + "\"");
        ASSERT_NE(at, std::string::npos) << image.file;
        // Strictly greater, so two images sharing a file name fail as well: find() would return
        // the same first position for both.
        EXPECT_GT(at, previous) << image.file << " is out of order";
        previous = at;
    }
    std::ifstream reportFile(folder + "/report.txt");
    std::stringstream report;
    report << reportFile.rdbuf();
    EXPECT_EQ(report.str(), "report text\n");
    std::filesystem::remove_all(folder);
}

TEST(DossierPage, EscapesWhatItShows)
{
    CFrameDossier::Image image;
    image.file = "01_a.png";
    image.title = "<b>&\"";
    const std::string page = dossierIndexPage({image}, "x<y");
    EXPECT_EQ(page.find("<b>&\""), std::string::npos);
    // The ampersand has to be escaped before the other characters, or the "&lt;" made from "<"
    // would itself turn into "&amp;lt;".
    EXPECT_NE(page.find("&lt;b&gt;&amp;&quot;"), std::string::npos);
    EXPECT_NE(page.find("x&lt;y"), std::string::npos);
}
} // namespace

} // namespace halvorn
