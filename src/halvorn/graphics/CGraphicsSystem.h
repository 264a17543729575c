#pragma once

#include "halvorn/graphics/IGraphicsSystem.h"

#include "halvorn/graphics/CDebugInfo.h"
#include "halvorn/graphics/CFrameClock.h"
#include "halvorn/graphics/CFrameTools.h"
#include "halvorn/graphics/CNoticeBoard.h"
#include "halvorn/graphics/COverlayCanvas.h"
#include "halvorn/graphics/CQualityGovernor.h"
#include "halvorn/graphics/CRenderSizeLimit.h"
#include "halvorn/graphics/gl/CGpuFrameTimer.h"

#include <functional>
#include <memory>
#include <vector>

namespace halvorn
{

class CGraphicsResourceManager;

class CDeferredRenderer;
class CForwardRenderer;
class COverlayRenderer;
class CPassTimeline;
class CTextRenderer;
class IGraphicsResourceManager;
class IRenderer;

// The one door to rendering: owns the GPU resource manager, both renderers, the scenes and
// cameras it makes and the overlay drawers, holds the switches, and each frame draws the
// active scene with the current renderer and the overlays over it. What it keeps besides
// lives in classes of its own: the frame clock, the help card and notices, the frame tools
// (pass timeline and dossier) and the dossier's report.
class CGraphicsSystem : public IGraphicsSystem
{
public:
    CGraphicsSystem();
    ~CGraphicsSystem() override;
    CGraphicsSystem(const CGraphicsSystem&) = delete;
    CGraphicsSystem& operator=(const CGraphicsSystem&) = delete;

    bool init(IResourceManager* resources) override;
    void setRenderer(const std::string& name) override;
    IScene* createScene() override;
    void destroyScene(IScene* scene) override;
    void setActiveScene(IScene* scene) override;
    ICamera* createCamera() override;
    void setActiveCamera(ICamera* camera) override;
    void setActiveOverlay(IScreenOverlay* overlay) override;
    bool toggleDebugInfo() override;
    bool toggleOverlayBlending() override;
    bool toggleWireframe() override;
    bool toggleFrustumCulling() override;
    void draw(IWindow* window) override;
    void showNotice(const std::string& text) override { m_notices.showNotice(text); }
    void setHelpCard(const std::vector<std::string>& lines) override { m_notices.setHelpCard(lines); }
    bool toggleHelpCard() override { return m_notices.toggleHelpCard(); }
    // Into the deferred renderer's chain; false before init has built it.
    bool addPostEffect(std::shared_ptr<IPostEffect> effect) override;

    // Read-only views for the debug display, tests and the benchmark.
    bool isWireframe() const { return m_wireframe; }
    bool isForwardRendererCurrent() const;
    double getFrameTime() const { return m_clock.getFrameTime(); }
    int getFramesPerSecond() const { return m_clock.getFramesPerSecond(); }
    IGraphicsResourceManager* getGraphicsResourceManager() const { return m_gpuResources.get(); }
    const CDebugInfo& getDebugInfo() const { return m_debugInfo; }
    // Null before init; its targets and frame statistics stay readable.
    const CDeferredRenderer* getDeferredRenderer() const { return m_deferredRenderer.get(); }
    const CForwardRenderer* getForwardRenderer() const { return m_forwardRenderer.get(); }
    IScene* getActiveScene() const { return m_activeScene; }
    // Every scene made with createScene, for a look at what they hold.
    template <typename Visit> void forEachScene(Visit visit) const
    {
        for (const std::unique_ptr<IScene>& scene : m_scenes)
        {
            visit(static_cast<const IScene&>(*scene));
        }
    }
    // The notice drawn over the current frames, or empty when none is.
    const std::string& getNotice() const { return m_notices.getNotice(); }
    // A notice shown since the last frame: its time on screen starts with the next frame.
    bool isNoticeWaiting() const { return m_notices.isNoticeWaiting(); }
    bool isHelpCardShown() const { return m_notices.isHelpCardShown(); }
    ICamera* getActiveCamera() const { return m_activeCamera; }

    // The quality of the deferred renderer's frames: a level kept (at its own render
    // scale), or auto, the default, in which the governor chooses level and scale to hold
    // the target frame rate. Pinning a scale keeps the level whose range holds it.
    void setQualityMode(EQualityMode mode) { m_governor.setMode(mode); }
    void setTargetFps(double fps) { m_governor.setTargetFps(fps); }
    void pinRenderScale(float renderScale) { m_governor.pinRenderScale(renderScale); }
    const CQualityGovernor& getQualityGovernor() const { return m_governor; }
    // "auto: medium 0.70", "high 1.00", "low 0.40 pinned": what the debug display shows.
    std::string describeQuality() const;

    // The clock, in seconds, that frame time and FPS are measured with: a steady wall clock
    // unless set. A frame capture sets its own, so that the debug display shows fixed figures.
    void setFrameClock(std::function<double()> clock) { m_clock.setClock(std::move(clock)); }

    // GPU time of every pass, measured in the frames drawn while shown (the inspector);
    // nothing is measured otherwise. Null until first shown.
    void setPassTimingShown(bool shown) { m_tools.setPassTimingShown(shown); }
    const CPassTimeline* getPassTimeline() const { return m_tools.getPassTimeline(); }
    // The next frame but one writes a frame dossier under screenshots/ (the frame before
    // it is timed for the dossier's report). Its folder is logged.
    void requestFrameDossier() { m_tools.requestFrameDossier(); }

private:
    // Tells the governor of the frame before and hands its choice to the deferred renderer.
    void governQuality();
    void drawOverlays(IWindow* window);
    std::string dossierReport(const std::string& name) const;

    bool m_wireframe = false;
    bool m_debugInfoVisible = false;
    bool m_overlayBlending = true;
    CDebugInfo m_debugInfo;
    CNoticeBoard m_notices;
    CFrameClock m_clock;
    // What the renderers are given as the window: its size held within what render
    // targets may have (the driver's limits and MaxWindowSize).
    CRenderSizeLimit m_renderSize;
    std::unique_ptr<CTextRenderer> m_textRenderer;
    std::unique_ptr<COverlayRenderer> m_overlayRenderer;
    COverlayCanvas m_overlayCanvas;
    IScreenOverlay* m_activeOverlay = nullptr;
    std::vector<std::unique_ptr<IScene>> m_scenes;
    IScene* m_activeScene = nullptr;
    std::vector<std::unique_ptr<ICamera>> m_cameras;
    ICamera* m_activeCamera = nullptr;
    std::unique_ptr<CDeferredRenderer> m_deferredRenderer;
    std::unique_ptr<CForwardRenderer> m_forwardRenderer;
    IRenderer* m_currentRenderer = nullptr;
    std::unique_ptr<IGraphicsResourceManager> m_gpuResources;
    // The same, as built: what failed to build and what is logged of it.
    CGraphicsResourceManager* m_builtResources = nullptr;
    IResourceManager* m_resources = nullptr;

    CQualityGovernor m_governor;
    // The GPU time of the renderer's draws, measured while the governor chooses.
    CGpuFrameTimer m_gpuFrameTimer;
    bool m_frameGpuTimed = false;
    // The renderer the governor measured last; another one starts its measuring anew.
    IRenderer* m_governedRenderer = nullptr;

    // The pass timeline and the frame dossier, idle (and the renderers unheard) unless
    // asked for.
    CFrameTools m_tools;
};

} // namespace halvorn
