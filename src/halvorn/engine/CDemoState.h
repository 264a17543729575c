#pragma once

#include "halvorn/game/IGameState.h"
#include "halvorn/scene/CSceneLoader.h"
#include "halvorn/window/KeyTable.h"

#include <memory>
#include <string>
#include <vector>

namespace halvorn
{

class CFreeFlightCameraController;
class CFirstPersonCamera;
class CGlfwWindow;
class IAnimationController;
class IScene;

// Demo mode: one world to fly through with the free-flight camera while the world's
// animations run. Never finishes. The camera starts where the world's "camera" member puts
// it (the demo's start view without one); Home puts it back there, F freezes and resumes
// the animations.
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

    // The demo's keys (after init): flying, Home, F and the camera's setting keys, each
    // change said in words for the engine's notice and log line.
    KeyTable getKeys();

    // The demo's camera as it starts in a world that does not place it, lens included;
    // tools lay scenes out in front of it.
    static std::unique_ptr<CFirstPersonCamera> makeStartCamera();

    // Loads the world file again into a new scene that takes the old one's place, with
    // its animations; the camera stays where it is (Home goes to the file's new start).
    // On failure (logged by the loader) the old world goes on. The old scene stays with
    // the graphics system, which owns it.
    bool reloadWorld();
    // The same from a text of the world file (the inspector's edits), the start view
    // included; nothing is read from the file.
    bool loadWorldText(const std::string& text);
    // Where the camera starts and Home takes it, as the world file says.
    const WorldCamera& getStartView() const { return m_start; }
    const std::string& getWorldFile() const { return m_sceneFile; }

    // Mouse positions come with the cursor's jumps taken out, as in a recorded or
    // replayed run (CFreeFlightCameraController::setMouseFiltered); call after init.
    void setMouseFiltered(bool filtered);

    // The demo's own camera, for tests and tools; null before init.
    CFirstPersonCamera* getCamera() const { return m_camera.get(); }
    IScene* getScene() const { return m_scene; }
    bool areAnimationsPaused() const { return m_animationsPaused; }

private:
    // A new scene from the file, or from the text when given, in the old one's place.
    bool replaceWorld(const std::string* text);
    // Puts the camera at the start view with its lens, at the window's aspect.
    void placeCameraAtStart();

    std::string m_sceneFile;
    std::shared_ptr<CFreeFlightCameraController> m_controller;
    std::shared_ptr<CFirstPersonCamera> m_camera;
    IScene* m_scene = nullptr;
    IGraphicsSystem* m_graphics = nullptr;
    IResourceManager* m_resources = nullptr;
    bool m_active = false;
    std::vector<std::shared_ptr<IAnimationController>> m_animations;
    CGlfwWindow* m_window = nullptr;
    bool m_animationsPaused = false;
    WorldCamera m_start;
};

} // namespace halvorn
