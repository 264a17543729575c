#pragma once

#include "halvorn/engine/CEngineServices.h"

#include <string>

namespace halvorn
{

class CDeferredRenderer;
class CForwardRenderer;
class CGpuMemoryCensus;
class CGlfwInputProvider;
class CGlfwWindow;
class CGraphicsSystem;
class CQualityGovernor;
class ICamera;
class IGraphicsResourceManager;
class IGraphicsSystem;
class IResourceManager;
class IScene;

// The engine's services as the benchmark needs them, built by CEngineServices as the
// engine builds them, with the views the benchmark reads: the deferred renderer's targets
// and statistics, the GPU resources, the active scene and camera.
class CBenchHost
{
public:
    CBenchHost() = default;
    CBenchHost(const CBenchHost&) = delete;
    CBenchHost& operator=(const CBenchHost&) = delete;

    // Opens a window of that size with `samples` multisampling and builds everything; the
    // census, when given, sees the renderers make their texture views. False, after
    // printing why, on any failure.
    bool open(int samples, int width, int height, CGpuMemoryCensus* census);

    // What a game state hosted by the benchmark is given.
    IGraphicsSystem* getGraphics() const;
    CGraphicsSystem& getGraphicsSystem() const;
    IScene* createScene();
    void setActiveScene(IScene* scene);
    void setActiveCamera(ICamera* camera);
    void setRenderer(const std::string& name);
    // "high", "medium", "low" kept, or "auto" holding the frame rate.
    void setQuality(const std::string& quality, int targetFps);
    const CQualityGovernor& getQualityGovernor() const;

    // The graphics system draws into the window, then swap and poll as the engine's loop does.
    void drawFrame();
    void presentFrame();

    CGlfwWindow& getWindow() const { return *m_services.getWindow(); }
    CGlfwInputProvider* getInputProvider() const { return m_services.getInputProvider().get(); }
    IResourceManager& getResources() const;
    IGraphicsResourceManager& getGpuResources() const;
    const CDeferredRenderer& getDeferredRenderer() const;
    const CForwardRenderer& getForwardRenderer() const;
    IScene* getActiveScene() const;
    ICamera* getActiveCamera() const;

private:
    CEngineServices m_services;
};

} // namespace halvorn
