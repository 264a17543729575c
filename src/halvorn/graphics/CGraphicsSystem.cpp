#include "halvorn/graphics/CGraphicsSystem.h"

#include "halvorn/base/Log.h"
#include "halvorn/graphics/CDeferredRenderer.h"
#include "halvorn/graphics/CForwardRenderer.h"
#include "halvorn/graphics/COverlayRenderer.h"
#include "halvorn/graphics/CTextRenderer.h"
#include "halvorn/graphics/FrameReport.h"
#include "halvorn/graphics/IRenderer.h"
#include "halvorn/graphics/IScreenOverlay.h"
#include "halvorn/graphics/gl/CGlState.h"
#include "halvorn/graphics/gl/CGraphicsResourceManager.h"
#include "halvorn/resource/LoadBudgets.h"
#include "halvorn/graphics/gl/GlLimits.h"
#include "halvorn/resource/IResourceManager.h"
#include "halvorn/scene/CCamera.h"
#include "halvorn/scene/CScene.h"
#include "halvorn/scene/FrustumCulling.h"
#include "halvorn/window/IWindow.h"
#include "halvorn/window/WindowLimits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace halvorn
{

namespace
{
constexpr const char* LogSource = "graphics";
constexpr const char* ForwardRendererName = "forward";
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
    m_clock.advance();
    // Scene and overlays draw within the size render targets may have.
    m_renderSize.setWindow(window);
    IWindow* limited = window != nullptr ? &m_renderSize : nullptr;
    // One test on the frame path while no tool is in use.
    const bool listened = m_tools.isActive() && limited != nullptr && m_currentRenderer != nullptr;
    if (listened)
    {
        m_currentRenderer->setPassListeners(m_tools.beginFrame());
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
    if (listened)
    {
        m_currentRenderer->setPassListeners({});
        m_tools.endFrame(*limited, [this](const std::string& name) { return dossierReport(name); });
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
        if (m_governor.addFrame(m_clock.getNow(), m_clock.getFrameTime(), gpuSeconds))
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
    // The debug display's value box and the notices stay below the state's own readouts
    // (the game's enemy count), not over them.
    const int topBand = m_activeOverlay != nullptr ? m_activeOverlay->getTopBand(width, height) : 0;
    if (m_debugInfoVisible)
    {
        setFrameValues(m_debugInfo, m_clock.getFrameTime(), m_clock.getFramesPerSecond(), m_activeCamera);
        m_debugInfo.setValue("Quality", describeQuality());
        if (m_textRenderer)
        {
            m_textRenderer->draw(m_gpuResources->getGlState(), m_debugInfo, m_overlayBlending, width, height,
                                 topBand);
        }
    }
    if (m_gpuResources)
    {
        m_notices.draw(m_textRenderer.get(), m_gpuResources->getGlState(), width, height,
                       m_debugInfoVisible ? &m_debugInfo : nullptr, topBand, m_clock.getNow());
    }
}

bool CGraphicsSystem::addPostEffect(std::shared_ptr<IPostEffect> effect)
{
    return m_deferredRenderer && m_deferredRenderer->addPostEffect(std::move(effect));
}

std::string CGraphicsSystem::dossierReport(const std::string& name) const
{
    const bool forward = isForwardRendererCurrent();
    FrameReportInputs inputs;
    inputs.name = name;
    inputs.forwardRenderer = forward;
    inputs.wireframe = m_wireframe;
    inputs.frameTime = m_clock.getFrameTime();
    inputs.framesPerSecond = m_clock.getFramesPerSecond();
    inputs.quality = describeQuality();
    inputs.timeline = m_tools.getPassTimeline();
    inputs.camera = m_activeCamera;
    inputs.scene = m_activeScene;
    if (forward && m_forwardRenderer)
    {
        inputs.stats = &m_forwardRenderer->getFrameStats();
    }
    else if (!forward && m_deferredRenderer)
    {
        inputs.stats = &m_deferredRenderer->getFrameStats();
    }
    inputs.logLines = &m_debugInfo.getLines();
    return frameReport(inputs);
}

} // namespace halvorn
