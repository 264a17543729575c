#pragma once

#include "game/IGameState.h"

#include <memory>
#include <string>
#include <vector>

class CFreeFlightCameraController;
class CFirstPersonCamera;
class CGlfwWindow;
class IAnimationController;
class IScene;

// Demo mode: one world to fly through with the free-flight camera while the world's
// animations run. Never finishes.
class CDemoState : public IGameState
{
public:
    // With a window, the camera's aspect ratio follows the window's framebuffer size.
    explicit CDemoState(const std::string& sceneFile, CGlfwWindow* window = nullptr);
    ~CDemoState() override;
    CDemoState(const CDemoState&) = delete;
    CDemoState& operator=(const CDemoState&) = delete;

    bool init(IGraphicsSystem* graphics, IInputProvider* input, IResourceManager* resources) override;
    void onEnter() override;
    bool update(float dt) override;
    void onLeave() override;
    const std::string& getNextState() override;

    // The demo's own camera, for tests and tools; null before init.
    CFirstPersonCamera* getCamera() const { return m_camera.get(); }
    IScene* getScene() const { return m_scene; }

private:
    std::string m_sceneFile;
    std::shared_ptr<CFreeFlightCameraController> m_controller;
    std::shared_ptr<CFirstPersonCamera> m_camera;
    IScene* m_scene = nullptr;
    IGraphicsSystem* m_graphics = nullptr;
    std::vector<std::shared_ptr<IAnimationController>> m_animations;
    CGlfwWindow* m_window = nullptr;
};
