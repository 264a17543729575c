#pragma once

#include "graphics/IGraphicsSystem.h"

#include <memory>
#include <vector>

class CDeferredRenderer;
class CForwardRenderer;
class CGlfwInputProvider;
class CGlfwWindow;
class CGraphicsResourceManager;
class CPassTimer;
class ICamera;
class IRenderer;
class IResourceManager;
class IGraphicsResourceManager;
class IScene;

// The engine's services as the benchmark needs them: the window, the input provider,
// the resource managers and both renderers, built in the engine's order. It stands in
// for the graphics system (so that game states can be hosted unchanged) but keeps the
// renderers as their own classes, whose targets and statistics the benchmark reads.
class CBenchHost : public IGraphicsSystem
{
public:
    CBenchHost();
    ~CBenchHost() override;
    CBenchHost(const CBenchHost&) = delete;
    CBenchHost& operator=(const CBenchHost&) = delete;

    // Opens an 800x600 window and builds everything; the watcher, when given, sees the
    // renderers attach their targets. False, after printing why, on any failure.
    bool open(CPassTimer* attachmentWatcher);

    bool init(IResourceManager* resources) override;
    void setRenderer(const std::string& name) override;
    IScene* createScene() override;
    void setActiveScene(IScene* scene) override { m_activeScene = scene; }
    ICamera* createCamera() override;
    void setActiveCamera(ICamera* camera) override { m_activeCamera = camera; }
    bool toggleDebugInfo() override { return false; }
    bool toggleOverlayBlending() override { return false; }
    void toggleWireframe() override {}
    bool toggleFrustumCulling() override { return true; }
    // The current renderer draws the active scene, as the graphics system does.
    void draw(IWindow* window) override;

    // draw() into the window, then swap and poll as the engine's loop does.
    void drawFrame();
    void presentFrame();

    CGlfwWindow& getWindow() const { return *m_window; }
    CGlfwInputProvider* getInputProvider() const { return m_input.get(); }
    IResourceManager& getResources() const { return *m_resources; }
    IGraphicsResourceManager& getGpuResources() const;
    CDeferredRenderer& getDeferredRenderer() const { return *m_deferred; }
    bool isForwardCurrent() const;
    IScene* getActiveScene() const { return m_activeScene; }
    ICamera* getActiveCamera() const { return m_activeCamera; }

private:
    std::shared_ptr<CGlfwWindow> m_window;
    std::shared_ptr<CGlfwInputProvider> m_input;
    std::shared_ptr<IResourceManager> m_resources;
    std::unique_ptr<CGraphicsResourceManager> m_gpuResources;
    std::unique_ptr<CDeferredRenderer> m_deferred;
    std::unique_ptr<CForwardRenderer> m_forward;
    IRenderer* m_current = nullptr;
    std::vector<std::unique_ptr<IScene>> m_scenes;
    std::vector<std::unique_ptr<ICamera>> m_cameras;
    IScene* m_activeScene = nullptr;
    ICamera* m_activeCamera = nullptr;
};
