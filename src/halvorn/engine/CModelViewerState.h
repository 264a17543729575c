#pragma once

#include "halvorn/game/IGameState.h"
#include "halvorn/window/KeyTable.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace halvorn
{

class CFirstPersonCamera;
class CFreeFlightCameraController;
class CGlfwWindow;
class IScene;

// The model viewer (halvorn --view FILE): one model file on a neutral stage, a floor of
// one-unit squares under a sky, a sun that casts shadows and a point light, with the model
// scaled so that its largest side is two units long, standing on the floor and centred in
// front of the camera. The demo's free-flight keys move the camera; O orbits it around
// the model (any flight key ends the orbit), Home goes back to the start view.
class CModelViewerState : public IGameState
{
public:
    explicit CModelViewerState(const std::string& modelFile, CGlfwWindow* window = nullptr);
    ~CModelViewerState() override;
    CModelViewerState(const CModelViewerState&) = delete;
    CModelViewerState& operator=(const CModelViewerState&) = delete;

    // False (logged, naming the file and why) when the model cannot be read.
    bool init(IGraphicsSystem* graphics, IInputProvider* input, IResourceManager* resources) override;
    void onEnter() override;
    bool update(float dt) override;
    void onLeave() override;
    const std::string& getNextState() override;

    // The viewer's keys (after init): the demo's flight keys, O, Home and the camera's
    // setting keys.
    KeyTable getKeys();

    // Builds the stage again around the model as its file now is; the camera stays. On
    // failure the old stage stays.
    bool reloadModel();
    const std::string& getModelFile() const { return m_modelFile; }
    CFirstPersonCamera* getCamera() const { return m_camera.get(); }
    IScene* getScene() const { return m_scene; }
    bool isOrbiting() const { return m_orbiting; }

private:
    bool buildStage(IScene& scene);
    void startView();
    // A flight key ended the orbit: on screen for a moment, and in the log.
    void announce(const std::string& change);

    std::string m_modelFile;
    CGlfwWindow* m_window = nullptr;
    IGraphicsSystem* m_graphics = nullptr;
    IResourceManager* m_resources = nullptr;
    IInputProvider* m_input = nullptr;
    std::shared_ptr<CFreeFlightCameraController> m_controller;
    std::shared_ptr<CFirstPersonCamera> m_camera;
    IScene* m_scene = nullptr;
    bool m_active = false;
    // Where the model's box centre stands once placed.
    glm::vec3 m_modelCentre{0.0f, 1.0f, 0.0f};
    bool m_orbiting = false;
    float m_orbitAngle = 0.0f;
    float m_orbitRadius = 0.0f;
    float m_orbitHeight = 0.0f;
};

} // namespace halvorn
