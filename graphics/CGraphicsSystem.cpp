/*
 * Owns the renderers, scenes, cameras and overlay drawers, and produces each frame from them. A
 * frame advances the clock, lets the current renderer draw the active scene through the active
 * camera, then lays the overlays on top: the game's own, debug values, help card and notice. init
 * has to succeed before a scene can be drawn, because it creates the GPU resource manager that
 * renderers and overlays share. The active scene, camera and overlay are plain pointers that are
 * not owned through those fields, and the frame time read at the start of a frame also drives the
 * FPS count and the notice's expiry.
 */
#include "graphics/CGraphicsSystem.h"

#include "base/Log.h"
#include "graphics/CDeferredRenderer.h"
#include "graphics/CForwardRenderer.h"
#include "graphics/COverlayRenderer.h"
#include "graphics/CTextRenderer.h"
#include "graphics/IRenderer.h"
#include "graphics/IScreenOverlay.h"
#include "graphics/gl/CGlState.h"
#include "graphics/gl/CGraphicsResourceManager.h"
#include "graphics/gl/GlLimits.h"
#include "resource/IResourceManager.h"
#include "scene/CCamera.h"
#include "scene/CScene.h"
#include "scene/FrustumCulling.h"
#include "window/IWindow.h"
#include "window/WindowLimits.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace
{
constexpr const char* ForwardRendererName = "forward";
constexpr double FpsPeriodSeconds = 1.0;
// How long a notice stays over the frame.
constexpr double NoticeSeconds = 2.0;

// Six decimals, rounded: 0.0166667 becomes "0.016667". snprintf cuts a longer number to the 63
// characters that fit.
std::string fixedSix(double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.6f", value);
    return text;
}
} // namespace

// The log keeps the address of a member, so the destructor has to take it out again.
CGraphicsSystem::CGraphicsSystem()
{
    addLogListener(&m_debugInfo);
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
    // The smaller of the window limit and the render target limit applies, so no renderer is asked
    // for a target larger than allowed.
    m_renderSize.setMaxSide(std::min(MaxWindowSize, maxRenderTargetSide()));
    // Registered before the renderers load anything, so their programs and meshes get
    // GPU counterparts as they are loaded.
    auto gpuResources = std::make_unique<CGraphicsResourceManager>();
    // The switch may have been toggled before init, when there was no GL state to pass it to.
    gpuResources->getGlState().setWireframe(m_wireframe);
    resources->addResourceListener(gpuResources.get());
    // Moving the pointer leaves the object where it is, so the listener address registered above
    // stays valid. If a later step fails, this field still keeps the listener alive.
    m_gpuResources = std::move(gpuResources);

    auto deferredRenderer = std::make_unique<CDeferredRenderer>();
    if (!deferredRenderer->init(resources))
    {
        return false;
    }
    m_deferredRenderer = std::move(deferredRenderer);
    m_forwardRenderer = createForwardRenderer(resources);
    if (!m_forwardRenderer)
    {
        return false;
    }
    m_currentRenderer = m_deferredRenderer.get();
    m_textRenderer = std::make_unique<CTextRenderer>(resources);
    m_overlayRenderer = std::make_unique<COverlayRenderer>(resources);
    return true;
}

void CGraphicsSystem::setRenderer(const std::string& name)
{
    // Every name other than "forward" selects the deferred renderer, including an unknown or empty
    // one.
    IRenderer* renderer = name == ForwardRendererName ? m_forwardRenderer.get() : m_deferredRenderer.get();
    // Before init there is nothing to select.
    if (renderer != nullptr)
    {
        m_currentRenderer = renderer;
    }
}

bool CGraphicsSystem::isForwardRendererCurrent() const
{
    // Before init both pointers are null and would compare equal, hence the first test.
    return m_currentRenderer != nullptr && m_currentRenderer == m_forwardRenderer.get();
}

IScene* CGraphicsSystem::createScene()
{
    // The scene receives the GPU manager's pointer as it is now, which is null before init. The
    // system keeps ownership, and the returned pointer stays valid when the vector grows, since
    // only the owning pointers move.
    m_scenes.push_back(std::make_unique<CScene>(m_gpuResources.get()));
    return m_scenes.back().get();
}

void CGraphicsSystem::setActiveScene(IScene* scene)
{
    // Null is allowed and leaves the scene out of the frame; the overlays are still drawn.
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
    // Wireframe is tied to the forward renderer. Switching it off selects the deferred one, even
    // if forward had been chosen before wireframe was switched on.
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
    // Comes first because the debug values and the notice read this frame's times. It runs even
    // without a window, so the clock keeps pace.
    advanceFrameTiming();
    // Scene and overlays draw within the size render targets may have.
    m_renderSize.setWindow(window);
    // A missing window is passed on as null, not as a wrapper around nothing, so the checks below
    // and in drawOverlays still see it.
    IWindow* limited = window != nullptr ? &m_renderSize : nullptr;
    if (m_activeScene != nullptr && m_activeCamera != nullptr && m_currentRenderer != nullptr &&
        limited != nullptr)
    {
        m_currentRenderer->draw(m_activeScene, m_activeCamera, limited, m_gpuResources.get());
    }
    drawOverlays(limited);
}

void CGraphicsSystem::drawOverlays(IWindow* window)
{
    const int width = window != nullptr ? window->getWidth() : 0;
    const int height = window != nullptr ? window->getHeight() : 0;
    // The state's own overlay (a game's heads-up display) first, under the debug display.
    if (m_activeOverlay != nullptr && m_overlayRenderer != nullptr && window != nullptr)
    {
        // The canvas is begun anew at the current size, filled by the overlay and then drawn, in
        // this order each frame.
        m_overlayCanvas.begin(width, height);
        m_activeOverlay->drawOverlay(m_overlayCanvas);
        m_overlayRenderer->draw(m_gpuResources->getGlState(), m_overlayCanvas);
    }
    if (m_debugInfoVisible)
    {
        // The values are gathered only while they are shown.
        collectDebugValues();
        if (m_textRenderer)
        {
            m_textRenderer->draw(m_gpuResources->getGlState(), m_debugInfo, m_overlayBlending, width, height);
        }
    }
    if (m_helpCardShown && m_textRenderer)
    {
        m_textRenderer->drawCard(m_gpuResources->getGlState(), m_helpCard, width, height);
    }
    if (m_notice.empty())
    {
        return;
    }
    // A negative start marks a notice that no frame has handled yet. Its time runs from the first
    // such frame, so a long load after showNotice does not use it up.
    if (m_noticeStart < 0.0)
    {
        m_noticeStart = m_lastFrameTime;
    }
    // With a start at 10.0 the notice is drawn in frames before 12.0; the first frame at or after
    // 12.0 clears it.
    if (m_lastFrameTime - m_noticeStart >= NoticeSeconds)
    {
        m_notice.clear();
        return;
    }
    if (m_textRenderer)
    {
        m_textRenderer->drawNotice(m_gpuResources->getGlState(), m_notice, width, height);
    }
}

void CGraphicsSystem::showNotice(const std::string& text)
{
    m_notice = text;
    // Replacing a notice restarts its time, so the new text gets the full two seconds.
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

void CGraphicsSystem::setFrameClock(std::function<double()> clock)
{
    // An empty function selects the steady clock, so m_frameClock can be called without a check.
    m_frameClock = clock ? std::move(clock) : &CGraphicsSystem::readWallClockSeconds;
}

double CGraphicsSystem::readWallClockSeconds()
{
    // The steady clock never runs backwards, so frame times cannot turn negative when the system
    // time is changed.
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count();
    return static_cast<double>(micros) / 1000000.0;
}

void CGraphicsSystem::advanceFrameTiming()
{
    const double now = m_frameClock();
    // Zero stands for "no frame yet". The first frame then gets a time of 0 instead of the clock's
    // whole reading.
    m_frameTime = m_lastFrameTime == 0.0 ? 0.0 : now - m_lastFrameTime;
    m_lastFrameTime = now;
    m_fpsAccumulator += m_frameTime;
    // With frames at 10.0, 10.25, 10.5, 10.75 and 11.0 the sum reaches 1.0 at the fifth, when the
    // counter holds 4, so 4 is shown.
    if (m_fpsAccumulator >= FpsPeriodSeconds)
    {
        m_framesPerSecond = m_frameCounter;
        m_frameCounter = 0;
        m_fpsAccumulator = 0.0;
    }
    // Counted after the check, so the frame that closes a period is the first of the next one.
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
    // The zero is only a placeholder: without a camera the line below shows a dash.
    const unsigned culled =
        m_activeCamera != nullptr ? static_cast<unsigned>(m_activeCamera->getSettings().culledObjects) : 0U;
    m_debugInfo.setValue("Culled objects", m_activeCamera != nullptr ? std::to_string(culled) : "-");
}
