// A window with one lit cube: the smallest program on the engine. One game state makes a
// scene with a cube, a light and a camera when the engine starts it, and turns the cube
// a little every frame. Run it with the engine's options, e.g. `lit_cube --size 640x480`.
#include "halvorn/engine/CEngine.h"
#include "halvorn/game/IGameState.h"
#include "halvorn/game/WindowAspect.h"
#include "halvorn/graphics/IGraphicsSystem.h"
#include "halvorn/resource/IResourceManager.h"
#include "halvorn/scene/CFirstPersonCamera.h"
#include "halvorn/scene/CameraLens.h"
#include "halvorn/scene/IScene.h"

#include <memory>
#include <string>

using namespace halvorn;

class CCubeState : public IGameState
{
public:
    explicit CCubeState(CEngine& engine) : m_engine(engine) {}

    // Called once, when the engine has built its services.
    bool init(IGraphicsSystem* graphics, IInputProvider*, IResourceManager* resources) override
    {
        m_graphics = graphics;
        m_mesh = resources->loadMesh("data/mesh/demo_cube.obj");
        m_material = resources->loadMaterial("data/material/demo_crate.json");
        if (m_mesh == InvalidResourceId || m_material == InvalidResourceId)
            return false; // the resource manager has logged which file and why
        m_scene = graphics->createScene();
        m_cube = m_scene->addSceneObject(m_mesh, m_material, glm::vec3(0, 0, 0), glm::quat(glm::vec3(0)),
                                         glm::vec3(1));
        // A warm lamp above and before it, a cool sun from the upper left, a little of the sky.
        m_scene->addPointLight(glm::vec3(1.2f, 2.0f, -2.0f), 6.0f, glm::vec3(1.0f, 0.85f, 0.7f), 2.5f, false);
        m_scene->addDirectionalLight(glm::vec3(-0.5f, -0.8f, 0.4f), glm::vec3(0.8f, 0.9f, 1.0f), 0.7f, false);
        m_scene->setAmbientLight(glm::vec3(0.6f, 0.7f, 0.9f), 0.2f);
        return true;
    }
    void onEnter() override
    {
        m_graphics->setActiveScene(m_scene);
        m_graphics->setActiveCamera(&m_camera);
    }
    // One frame of dt seconds; returning false would end the state.
    bool update(float dt) override
    {
        m_angle += 0.4f * dt;
        m_scene->setSceneObject(m_cube, m_mesh, m_material, glm::vec3(0), glm::quat(glm::vec3(0, m_angle, 0)),
                                glm::vec3(1), true);
        m_camera.setProjection(LensFieldOfView, windowAspect(m_engine.getWindow()), LensNearPlane, LensFarPlane);
        return true;
    }
    void onLeave() override {}
    const std::string& getNextState() override { return m_next; }

private:
    CEngine& m_engine;
    IGraphicsSystem* m_graphics = nullptr;
    IScene* m_scene = nullptr;
    ResourceId m_mesh = InvalidResourceId;
    ResourceId m_material = InvalidResourceId;
    int m_cube = -1;
    float m_angle = 0.0f;
    CFirstPersonCamera m_camera{glm::vec3(0, 1.3f, -2.4f), glm::vec3(0), glm::vec3(0, 1, 0), LensFieldOfView,
                                LensAspectRatio, LensNearPlane, LensFarPlane};
    std::string m_next = "exit";
};

int main(int argc, char* argv[])
{
    CEngine engine;
    engine.setWindowTitle("Halvorn: lit cube");
    engine.addState("cube", std::make_unique<CCubeState>(engine));
    return engine.runProgram(argc, argv);
}
