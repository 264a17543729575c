#include "halvorn/graphics/CGraphicsSystem.h"

#include "halvorn/base/FileUtils.h"
#include "halvorn/base/Log.h"
#include "halvorn/graphics/CDeferredRenderer.h"
#include "halvorn/graphics/CForwardRenderer.h"
#include "halvorn/graphics/CFrameDossier.h"
#include "halvorn/graphics/COverlayRenderer.h"
#include "halvorn/graphics/CPassTimeline.h"
#include "halvorn/graphics/CTextRenderer.h"
#include "halvorn/graphics/IRenderer.h"
#include "halvorn/graphics/IScreenOverlay.h"
#include "halvorn/graphics/gl/CGlState.h"
#include "halvorn/graphics/gl/CGraphicsResourceManager.h"
#include "halvorn/resource/LoadBudgets.h"
#include "halvorn/graphics/gl/GlLimits.h"
#include "halvorn/graphics/gl/Screenshot.h"
#include "halvorn/resource/IResourceManager.h"
#include "halvorn/scene/CCamera.h"
#include "halvorn/scene/CScene.h"
#include "halvorn/scene/CameraSettingsText.h"
#include "halvorn/scene/FrustumCulling.h"
#include "halvorn/window/IWindow.h"
#include "halvorn/window/WindowLimits.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace halvorn
{

namespace
{
constexpr const char* LogSource = "graphics";
constexpr const char* ForwardRendererName = "forward";
constexpr double FpsPeriodSeconds = 1.0;
// How long a notice stays over the frame.
constexpr double NoticeSeconds = 2.0;

std::string fixedSix(double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.6f", value);
    return text;
}
} // namespace

CGraphicsSystem::CGraphicsSystem()
{
    addLogListener(&m_debugInfo);
    // The full look until told otherwise: the engine hands on the startup setting (auto
    // unless set), and tools that need a fixed look get one.
    m_governor.setMode(EQualityMode::High);
}

CGraphicsSystem::~CGraphicsSystem()
{
    // The log must stop reaching the debug info before any field goes; the fields then
    // go in reverse order, the GPU resource manager first.
    removeLogListener(&m_debugInfo);
}

bool CGraphicsSystem::init(IResourceManager* resources)
{
    if (resources == nullptr)
    {
        return false;
    }
    m_renderSize.setMaxSide(std::min(MaxWindowSize, maxRenderTargetSide()));
    // An image larger than the driver's largest texture is refused before it is decoded.
    LoadBudgets budgets = getLoadBudgets();
    if (maxTextureSide() > 0 && static_cast<unsigned>(maxTextureSide()) < budgets.maxImageSide)
    {
        budgets.maxImageSide = static_cast<unsigned>(maxTextureSide());
        setLoadBudgets(budgets);
    }
    m_resources = resources;
    // Registered before the renderers load anything, so their programs and meshes get
    // GPU counterparts as they are loaded.
    auto gpuResources = std::make_unique<CGraphicsResourceManager>();
    gpuResources->getGlState().setWireframe(m_wireframe);
    resources->addResourceListener(gpuResources.get());
    const CGraphicsResourceManager& built = *gpuResources;
    m_builtResources = gpuResources.get();
    m_gpuResources = std::move(gpuResources);

    m_deferredRenderer = createDeferredRenderer(resources);
    if (!m_deferredRenderer)
    {
        return false;
    }
    m_forwardRenderer = createForwardRenderer(resources);
    if (!m_forwardRenderer)
    {
        return false;
    }
    // Every program the renderers load is one they draw with: one that does not compile or
    // link would leave its passes out, so start-up stops, the failure logged above.
    if (!built.getFailedPrograms().empty())
    {
        const ShaderProgramFiles* files = built.getProgramFiles(built.getFailedPrograms().front());
        const std::string name =
            files != nullptr && !files->program.empty() ? files->program : "a shader program";
        logMessage(LogSource, name + " did not build, and the renderers need it: fix the file named above");
        return false;
    }
    m_currentRenderer = m_deferredRenderer.get();
    m_textRenderer = std::make_unique<CTextRenderer>(resources);
    m_overlayRenderer = std::make_unique<COverlayRenderer>(resources);
    return true;
}

void CGraphicsSystem::setRenderer(const std::string& name)
{
    IRenderer* renderer = m_deferredRenderer.get();
    if (name == ForwardRendererName)
    {
        renderer = m_forwardRenderer.get();
    }
    // Before init there is nothing to select.
    if (renderer != nullptr)
    {
        m_currentRenderer = renderer;
    }
}

bool CGraphicsSystem::isForwardRendererCurrent() const
{
    return m_currentRenderer != nullptr && m_currentRenderer == m_forwardRenderer.get();
}

IScene* CGraphicsSystem::createScene()
{
    m_scenes.push_back(std::make_unique<CScene>(m_gpuResources.get()));
    return m_scenes.back().get();
}

void CGraphicsSystem::destroyScene(IScene* scene)
{
    const auto found = std::find_if(m_scenes.begin(), m_scenes.end(),
                                    [scene](const std::unique_ptr<IScene>& owned) { return owned.get() == scene; });
    if (found == m_scenes.end())
    {
        return;
    }
    if (m_activeScene == scene)
    {
        m_activeScene = nullptr;
    }
    m_scenes.erase(found);
}

void CGraphicsSystem::setActiveScene(IScene* scene)
{
    m_activeScene = scene;
}

ICamera* CGraphicsSystem::createCamera()
{
    m_cameras.push_back(std::make_unique<CCamera>());
    return m_cameras.back().get();
}

void CGraphicsSystem::setActiveCamera(ICamera* camera)
{
    m_activeCamera = camera;
}

void CGraphicsSystem::setActiveOverlay(IScreenOverlay* overlay)
{
    m_activeOverlay = overlay;
}

bool CGraphicsSystem::toggleDebugInfo()
{
    m_debugInfoVisible = !m_debugInfoVisible;
    return m_debugInfoVisible;
}

bool CGraphicsSystem::toggleOverlayBlending()
{
    m_overlayBlending = !m_overlayBlending;
    return m_overlayBlending;
}

bool CGraphicsSystem::toggleWireframe()
{
    m_wireframe = !m_wireframe;
    if (m_gpuResources)
    {
        m_gpuResources->getGlState().setWireframe(m_wireframe);
    }
    setRenderer(m_wireframe ? "forward" : "deferred");
    return m_wireframe;
}

bool CGraphicsSystem::toggleFrustumCulling()
{
    setFrustumCullingEnabled(!isFrustumCullingEnabled());
    return isFrustumCullingEnabled();
}

void CGraphicsSystem::draw(IWindow* window)
{
    advanceFrameTiming();
    // Scene and overlays draw within the size render targets may have.
    m_renderSize.setWindow(window);
    IWindow* limited = window != nullptr ? &m_renderSize : nullptr;
    // One test on the frame path while no tool is in use.
    const bool observed = (m_passTimingShown || m_dossierStep > 0) && limited != nullptr;
    if (observed)
    {
        beginObservedFrame();
    }
    governQuality();
    if (m_activeScene != nullptr && m_activeCamera != nullptr && m_currentRenderer != nullptr &&
        limited != nullptr)
    {
        // Measured only for the governor, and only the deferred renderer, which it governs.
        m_frameGpuTimed =
            m_governor.getMode() == EQualityMode::Auto && m_currentRenderer == m_deferredRenderer.get();
        if (m_frameGpuTimed)
        {
            m_gpuFrameTimer.begin();
        }
        m_currentRenderer->draw(m_activeScene, m_activeCamera, limited, m_gpuResources.get());
        if (m_frameGpuTimed)
        {
            m_gpuFrameTimer.end();
        }
    }
    drawOverlays(limited);
    if (observed)
    {
        endObservedFrame(*limited);
    }
    // What fails from here on (a live reload before the next frame, a variant built while
    // drawing it) is new: said once more for the program and its variants together.
    if (m_builtResources != nullptr)
    {
        m_builtResources->forgetLoggedFailures();
    }
}

void CGraphicsSystem::governQuality()
{
    if (!m_deferredRenderer)
    {
        return;
    }
    // The forward renderer draws at the window's size with neither shadows nor a chain: the
    // quality is nothing to it, and its frames tell nothing of the deferred renderer's.
    if (m_currentRenderer != m_governedRenderer)
    {
        m_governedRenderer = m_currentRenderer;
        m_governor.restart();
    }
    if (m_currentRenderer == m_deferredRenderer.get() && m_governor.getMode() == EQualityMode::Auto)
    {
        const double gpuSeconds = m_frameGpuTimed ? m_gpuFrameTimer.latestSeconds() : -1.0;
        if (m_governor.addFrame(m_lastFrameTime, m_frameTime, gpuSeconds))
        {
            char measured[64];
            std::snprintf(measured, sizeof(measured), "%.1f ms", m_governor.getMeasuredSeconds() * 1000.0);
            logMessage(LogSource,
                       "quality " + describeQuality() + " (frames took " + measured + ", the target " +
                           std::to_string(static_cast<int>(std::lround(m_governor.getTargetFps()))) +
                           " frames per second)",
                       ELogLevel::Info);
        }
    }
    m_deferredRenderer->setQuality(m_governor.getQuality());
}

std::string CGraphicsSystem::describeQuality() const
{
    const FrameQuality& quality = m_governor.getQuality();
    char scale[32];
    std::snprintf(scale, sizeof(scale), "%.2f", static_cast<double>(quality.renderScale));
    const std::string shown = std::string(qualityLevelName(quality.level)) + " " + scale;
    if (m_governor.getMode() == EQualityMode::Auto)
    {
        return "auto: " + shown;
    }
    return m_governor.isRenderScalePinned() ? shown + " pinned" : shown;
}

void CGraphicsSystem::drawOverlays(IWindow* window)
{
    const int width = window != nullptr ? window->getWidth() : 0;
    const int height = window != nullptr ? window->getHeight() : 0;
    // The state's own overlay (a game's heads-up display) first, under the debug display.
    if (m_activeOverlay != nullptr && m_overlayRenderer != nullptr && window != nullptr)
    {
        m_overlayCanvas.begin(width, height);
        m_activeOverlay->drawOverlay(m_overlayCanvas);
        m_overlayRenderer->draw(m_gpuResources->getGlState(), m_overlayCanvas);
    }
    // The debug display's value box and the notices stay below the state's own readouts.
    const int topBand = m_activeOverlay != nullptr ? m_activeOverlay->getTopBand(width, height) : 0;
    if (m_debugInfoVisible)
    {
        collectDebugValues();
        if (m_textRenderer)
        {
            m_textRenderer->draw(m_gpuResources->getGlState(), m_debugInfo, m_overlayBlending, width, height,
                                 topBand);
        }
    }
    if (m_helpCardShown && m_textRenderer)
    {
        m_textRenderer->drawCard(m_gpuResources->getGlState(), m_helpCard, width, height,
                                 m_debugInfoVisible ? &m_debugInfo : nullptr, topBand);
    }
    if (m_notice.empty())
    {
        return;
    }
    if (m_noticeStart < 0.0)
    {
        m_noticeStart = m_lastFrameTime;
    }
    if (m_lastFrameTime - m_noticeStart >= NoticeSeconds)
    {
        m_notice.clear();
        return;
    }
    if (m_textRenderer)
    {
        // Below the state's own readouts along the top (the game's enemy count), not over them.
        m_textRenderer->drawNotice(m_gpuResources->getGlState(), m_notice, width, height, topBand);
    }
}

void CGraphicsSystem::setPassTimingShown(bool shown)
{
    m_passTimingShown = shown;
}

void CGraphicsSystem::requestFrameDossier()
{
    if (m_dossierStep == 0)
    {
        m_dossierStep = 2;
    }
}

void CGraphicsSystem::beginObservedFrame()
{
    std::vector<IPassListener*> listeners;
    if (!m_timeline)
    {
        m_timeline = std::make_unique<CPassTimeline>();
    }
    // Reads the frame timed last; after an idle spell, the marks left from before it.
    m_timeline->startFrame();
    listeners.push_back(m_timeline.get());
    if (m_dossierStep == 1)
    {
        m_dossier = std::make_unique<CFrameDossier>();
        listeners.push_back(m_dossier.get());
    }
    if (m_currentRenderer != nullptr)
    {
        m_currentRenderer->setPassListeners(std::move(listeners));
    }
}

void CGraphicsSystem::endObservedFrame(IWindow& window)
{
    if (m_currentRenderer != nullptr)
    {
        m_currentRenderer->setPassListeners({});
    }
    if (m_dossierStep == 1)
    {
        writeDossier(window);
    }
    if (m_dossierStep > 0)
    {
        --m_dossierStep;
    }
    // Marks of a frame nobody will read would be taken for the next timed frame's.
    if (m_timeline && !m_passTimingShown && m_dossierStep == 0)
    {
        m_timeline->forget();
    }
}

void CGraphicsSystem::writeDossier(IWindow& window)
{
    constexpr const char* LogSource = "screenshot";
    if (!m_dossier)
    {
        return;
    }
    m_dossier->addFinalFrame(window.getWidth(), window.getHeight());
    const std::string folder = freeScreenshotPath(getTimestamp(), "");
    std::string reason = folder.empty() ? std::string("no free folder name in ") + ScreenshotFolderName : "";
    const std::string name = std::filesystem::path(folder).filename().string();
    if (!folder.empty() && m_dossier->write(folder, dossierReport(name), reason))
    {
        m_lastDossierFolder = folder;
        logMessage(LogSource,
                   "frame dossier saved to " + folder + " (" + std::to_string(m_dossier->getImages().size()) +
                       " images)",
                   ELogLevel::Info);
    }
    else
    {
        logMessage(LogSource, "frame dossier " + (folder.empty() ? std::string(ScreenshotFolderName) : folder) +
                                  " not saved: " + reason + "; nothing of it was kept");
    }
    m_dossier.reset();
}

void CGraphicsSystem::showNotice(const std::string& text)
{
    m_notice = text;
    m_noticeStart = -1.0;
}

void CGraphicsSystem::setHelpCard(const std::vector<std::string>& lines)
{
    m_helpCard = lines;
}

bool CGraphicsSystem::toggleHelpCard()
{
    m_helpCardShown = !m_helpCardShown;
    return m_helpCardShown;
}

bool CGraphicsSystem::addPostEffect(std::shared_ptr<IPostEffect> effect)
{
    return m_deferredRenderer && m_deferredRenderer->addPostEffect(std::move(effect));
}

void CGraphicsSystem::setFrameClock(std::function<double()> clock)
{
    m_frameClock = clock ? std::move(clock) : &CGraphicsSystem::readWallClockSeconds;
}

double CGraphicsSystem::readWallClockSeconds()
{
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count();
    return static_cast<double>(micros) / 1000000.0;
}

void CGraphicsSystem::advanceFrameTiming()
{
    const double now = m_frameClock();
    m_frameTime = m_lastFrameTime == 0.0 ? 0.0 : now - m_lastFrameTime;
    m_lastFrameTime = now;
    m_fpsAccumulator += m_frameTime;
    if (m_fpsAccumulator >= FpsPeriodSeconds)
    {
        m_framesPerSecond = m_frameCounter;
        m_frameCounter = 0;
        m_fpsAccumulator = 0.0;
    }
    ++m_frameCounter;
}

void CGraphicsSystem::collectDebugValues()
{
    m_debugInfo.setValue("TimeDiff", fixedSix(m_frameTime));
    if (m_activeCamera != nullptr)
    {
        const glm::vec3& position = m_activeCamera->getPosition();
        m_debugInfo.setValue("Camera x", fixedSix(position.x));
        m_debugInfo.setValue("Camera y", fixedSix(position.y));
        m_debugInfo.setValue("Camera z", fixedSix(position.z));
    }
    else
    {
        // No camera, no position: say so rather than show a stale one.
        m_debugInfo.setValue("Camera x", "-");
        m_debugInfo.setValue("Camera y", "-");
        m_debugInfo.setValue("Camera z", "-");
    }
    m_debugInfo.setValue("FPS", std::to_string(static_cast<unsigned>(m_framesPerSecond)));
    const unsigned culled =
        m_activeCamera != nullptr ? static_cast<unsigned>(m_activeCamera->getSettings().culledObjects) : 0U;
    m_debugInfo.setValue("Culled objects", m_activeCamera != nullptr ? std::to_string(culled) : "-");
    m_debugInfo.setValue("Quality", describeQuality());
}

namespace
{
std::string vectorText(const glm::vec3& v)
{
    char text[96];
    std::snprintf(text, sizeof(text), "%.3f %.3f %.3f", v.x, v.y, v.z);
    return text;
}

const char* onOffText(bool on)
{
    return on ? "on" : "off";
}

// The passes of the last timed frame, each with its milliseconds, and their total.
void appendPassTimes(const CPassTimeline* timeline, std::string& report)
{
    report += "\nGPU time per pass, ms (the frame before this one: reading the images back slows this one)\n";
    double total = 0.0;
    if (timeline != nullptr && !timeline->getHistory().empty())
    {
        for (const PassTime& pass : timeline->getHistory().back())
        {
            char line[160];
            std::snprintf(line, sizeof(line), "  %-32s %9.3f\n", pass.name.c_str(), pass.milliseconds);
            report += line;
            total += pass.milliseconds;
        }
    }
    char totalLine[96];
    std::snprintf(totalLine, sizeof(totalLine), "  %-32s %9.3f\n", "total", total);
    report += totalLine;
}

template <typename Get> int countRecords(Get get)
{
    // Records are never removed, so the first index that is not found ends the list.
    constexpr int MaxCounted = 100000;
    int count = 0;
    while (count < MaxCounted && get(count))
    {
        ++count;
    }
    return count;
}
} // namespace

std::string CGraphicsSystem::dossierReport(const std::string& name) const
{
    std::string report = "Frame " + name + "\n";
    report += std::string("renderer: ") + (isForwardRendererCurrent() ? "forward" : "deferred") +
              (m_wireframe ? " (wireframe)" : "") + "\n";
    report += "frame time: " + fixedSix(m_frameTime) + " s, " + std::to_string(m_framesPerSecond) + " FPS\n";
    report += "quality: " + describeQuality() + "\n";

    appendPassTimes(m_timeline.get(), report);

    report += "\nCamera\n";
    if (m_activeCamera != nullptr)
    {
        const glm::mat4& view = m_activeCamera->getView();
        const CameraSettings& settings = m_activeCamera->getSettings();
        report += "  position " + vectorText(m_activeCamera->getPosition()) + "\n";
        report += "  view direction " + vectorText(-glm::vec3(view[0][2], view[1][2], view[2][2])) + "\n";
        // In the words of the keys' notices, with the numbers the world files and views use.
        report += std::string("  fog ") + fogTypeName(settings.fogType) + " (type " +
                  std::to_string(settings.fogType) + ")\n";
        report += std::string("  display ") + displayModeName(settings.displayMode) + " (mode " +
                  std::to_string(static_cast<int>(settings.displayMode)) + ")\n";
        report += std::string("  anti-aliasing ") + onOffText(settings.fxaa) + "\n";
        report += std::string("  depth of field ") + onOffText(settings.depthOfField) + ": blur near " +
                  fixedSix(settings.blurNear) + ", focus near " + fixedSix(settings.focusNear) +
                  ", focus far " + fixedSix(settings.focusFar) + ", blur far " + fixedSix(settings.blurFar) +
                  "\n";
        report += std::string("  god rays ") + onOffText(settings.godRays) + "\n";
        report += std::string("  lens flare ") + onOffText(settings.lensFlare) + "\n";
        report += std::string("  cel shading ") + onOffText(settings.celShading) + "\n";
    }
    else
    {
        report += "  none\n";
    }

    report += "\nCounts\n";
    report += std::string("  frustum culling ") + onOffText(isFrustumCullingEnabled()) + "\n";
    if (m_activeCamera != nullptr)
    {
        report += "  objects culled " + std::to_string(m_activeCamera->getSettings().culledObjects) + "\n";
    }
    if (m_forwardRenderer && isForwardRendererCurrent())
    {
        report += "  objects drawn " + std::to_string(m_forwardRenderer->getFrameStats().objectsDrawn) + "\n";
    }
    if (m_deferredRenderer && !isForwardRendererCurrent())
    {
        const FrameStats& stats = m_deferredRenderer->getFrameStats();
        report += "  objects drawn " + std::to_string(stats.objectsDrawn) + "\n";
        report += "  point lights drawn " + std::to_string(stats.pointLightsDrawn) + "\n";
        report += "  directional lights drawn " + std::to_string(stats.directionalLightsDrawn) + "\n";
        report += "  shadow maps rendered " + std::to_string(stats.shadowMapsRendered) + "\n";
        report += "  shadow cubes rendered " + std::to_string(stats.shadowCubesRendered) + "\n";
    }
    if (m_activeScene != nullptr)
    {
        const IScene& scene = *m_activeScene;
        report += "  point lights in the scene " +
                  std::to_string(countRecords(
                      [&](int i)
                      {
                          glm::vec3 p, c;
                          float r = 0.0f, k = 0.0f;
                          bool s = false;
                          return scene.getPointLight(i, p, r, c, k, s);
                      })) +
                  "\n";
        report += "  directional lights in the scene " +
                  std::to_string(countRecords(
                      [&](int i)
                      {
                          glm::vec3 d, c;
                          float k = 0.0f;
                          bool s = false;
                          return scene.getDirectionalLight(i, d, c, k, s);
                      })) +
                  "\n";
    }

    report += "\nLast log lines\n";
    for (const std::string& line : m_debugInfo.getLines())
    {
        report += "  " + line + "\n";
    }
    return report;
}

} // namespace halvorn
