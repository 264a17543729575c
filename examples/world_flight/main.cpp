// A world file flown through with the free-flight camera: W S A D Q E to move (Space held:
// faster), the arrow keys and the mouse to look, Escape to quit. The world, its lights and
// its animations come from examples/data/world/flight.json, which names the engine's own
// meshes and materials; run it from examples/, where that data/ is.
#include "halvorn/engine/CEngine.h"
#include "halvorn/game/IGameState.h"
#include "halvorn/game/WindowAspect.h"
#include "halvorn/graphics/IGraphicsSystem.h"
#include "halvorn/scene/CFirstPersonCamera.h"
#include "halvorn/scene/CFreeFlightCameraController.h"
#include "halvorn/scene/CSceneLoader.h"
#include "halvorn/scene/IAnimationController.h"

#include <memory>
#include <string>
#include <vector>

using namespace halvorn;

class CFlightState : public IGameState
{
public:
    CFlightState(CEngine& engine, std::string worldFile) : m_engine(engine), m_worldFile(std::move(worldFile)) {}

    bool init(IGraphicsSystem* graphics, IInputProvider* input, IResourceManager* resources) override
    {
        m_graphics = graphics;
        m_scene = graphics->createScene();
        WorldCamera start; // where the world's "camera" member puts the eye
        if (!CSceneLoader(resources).load(m_worldFile, m_scene, m_animations, &start))
            return false; // the loader has logged the file and what was wrong
        m_camera = std::make_shared<CFirstPersonCamera>(start.position, start.target, glm::vec3(0, 1, 0),
                                                        start.fieldOfView, windowAspect(m_engine.getWindow()),
                                                        LensNearPlane, LensFarPlane);
        // The controller moves the camera by the keys and the mouse, and keeps its aspect
        // ratio that of the window as it is resized.
        m_flight.setCamera(m_camera);
        m_flight.setInputProvider(input);
        m_flight.setWindow(m_engine.getWindow());
        return true;
    }
    void onEnter() override
    {
        m_graphics->setActiveScene(m_scene);
        m_graphics->setActiveCamera(m_camera.get());
    }
    bool update(float dt) override
    {
        m_flight.update(dt);
        for (const auto& animation : m_animations)
            animation->update(dt);
        return true;
    }
    void onLeave() override {}
    const std::string& getNextState() override { return m_next; }

private:
    CEngine& m_engine;
    std::string m_worldFile;
    IGraphicsSystem* m_graphics = nullptr;
    IScene* m_scene = nullptr;
    std::shared_ptr<CFirstPersonCamera> m_camera;
    CFreeFlightCameraController m_flight;
    std::vector<std::shared_ptr<IAnimationController>> m_animations;
    std::string m_next = "exit";
};

int main(int argc, char* argv[])
{
    CEngine engine;
    engine.setWindowTitle("Halvorn: world flight");
    engine.addState("flight", std::make_unique<CFlightState>(engine, "data/world/flight.json"));
    return engine.runProgram(argc, argv);
}
