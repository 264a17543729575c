#pragma once

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace halvorn
{

class CFirstPersonCamera;
class IAnimationController;
class IGraphicsSystem;
class IResourceManager;
class IScene;
class IWindow;

// What every screen state shows: one world file loaded into its own scene, seen
// through a fixed camera whose shape follows the window, with the world's animations
// running.
class CScreenView
{
public:
    // The window may be null: the camera then stays 4:3.
    explicit CScreenView(std::string sceneFile, IWindow* window = nullptr);
    ~CScreenView();
    CScreenView(const CScreenView&) = delete;
    CScreenView& operator=(const CScreenView&) = delete;

    // Creates the camera at the position looking at the origin, a new scene, and
    // loads the world file into it; false when the world does not load.
    bool init(IGraphicsSystem* graphics, IResourceManager* resources, const glm::vec3& cameraPosition);
    // Makes the camera and the scene the active ones.
    void activate();
    // Runs the animations and fits the camera to the window's present shape.
    void animate(float dt);
    void fitToWindow();

    CFirstPersonCamera* getCamera() const { return m_camera.get(); }
    IScene* getScene() const { return m_scene; }
    std::size_t getAnimationCount() const { return m_animations.size(); }

private:
    std::string m_sceneFile;
    IWindow* m_window = nullptr;
    std::shared_ptr<CFirstPersonCamera> m_camera;
    IScene* m_scene = nullptr;
    IGraphicsSystem* m_graphics = nullptr;
    IResourceManager* m_resources = nullptr;
    std::vector<std::shared_ptr<IAnimationController>> m_animations;
};

} // namespace halvorn
