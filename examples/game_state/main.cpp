// A game state of one's own: two balls roll along a track towards each other, bounce
// off each other when their collision bodies meet and turn at the track's ends. The
// state is an AGameState, which owns its game objects and runs their controllers each
// frame; the balls' behaviour is a controller of this program's own; the collision
// system tells each body whom it met. Escape quits.
#include "halvorn/engine/CEngine.h"
#include "halvorn/game/AController.h"
#include "halvorn/game/AGameState.h"
#include "halvorn/game/CCollisionBody.h"
#include "halvorn/game/CCollisionSystem.h"
#include "halvorn/game/CGameObject.h"
#include "halvorn/game/CSceneObjectProxy.h"
#include "halvorn/graphics/IGraphicsSystem.h"
#include "halvorn/resource/IResourceManager.h"
#include "halvorn/scene/CFirstPersonCamera.h"
#include "halvorn/scene/CameraLens.h"
#include "halvorn/scene/IScene.h"

#include <cmath>
#include <memory>

using namespace halvorn;

constexpr float TrackEnd = 3.0f;

// Rolls its object along x; a body met, or the end of the track, sends it back the way it came.
class CBounceController : public AController
{
public:
    explicit CBounceController(float speed) : m_speed(speed) {}

protected:
    void act(CGameObject& object, float dt) override
    {
        glm::vec3 position = object.getPosition();
        if (object.getBody() != nullptr && object.getBody()->takeContacts() > 0)
            m_speed = std::copysign(m_speed, position.x); // away from the middle, where they meet
        if (std::abs(position.x) > TrackEnd)
            m_speed = -std::copysign(m_speed, position.x); // back towards the middle
        position.x += m_speed * dt;
        object.setPosition(position);
        object.setRotation(glm::vec3(0, 0, -position.x / object.getScale().x)); // rolling, not sliding
    }

private:
    float m_speed;
};

class CBallsState : public AGameState
{
public:
    bool init(IGraphicsSystem* graphics, IInputProvider* input, IResourceManager* resources) override
    {
        m_graphics = graphics;
        m_scene = graphics->createScene();
        const ResourceId ball = resources->loadMesh("data/mesh/sphere.obj");
        const ResourceId ground = resources->loadMesh("data/mesh/demo_ground.obj");
        const ResourceId lava = resources->loadMaterial("data/material/demo_lava.json");
        const ResourceId marble = resources->loadMaterial("data/material/demo_marble.json");
        const ResourceId tiles = resources->loadMaterial("data/material/demo_tiles.json");
        if (ball == InvalidResourceId || ground == InvalidResourceId || lava == InvalidResourceId ||
            marble == InvalidResourceId || tiles == InvalidResourceId)
            return false;
        m_scene->addSceneObject(ground, tiles, glm::vec3(0, -0.5f, 0), glm::quat(glm::vec3(0)), glm::vec3(1));
        m_scene->addPointLight(glm::vec3(0, 2.5f, -1), 9.0f, glm::vec3(1.0f, 0.9f, 0.8f), 1.4f, true);
        m_scene->addDirectionalLight(glm::vec3(-0.4f, -1, 0.6f), glm::vec3(0.9f, 0.9f, 1.0f), 0.4f, true);
        m_scene->setAmbientLight(glm::vec3(0.6f, 0.65f, 0.8f), 0.15f);
        // Bodies of one group never meet: one group per ball.
        addBall(ball, lava, -2.5f, 1.5f, m_collisions.addGroup());
        addBall(ball, marble, 2.5f, -1.5f, m_collisions.addGroup());
        return AGameState::init(graphics, input, resources);
    }
    void onEnter() override
    {
        m_graphics->setActiveScene(m_scene);
        m_graphics->setActiveCamera(&m_camera);
        AGameState::onEnter();
    }
    // The objects move (their controllers run), then the collision pass finds who met whom.
    bool update(float dt) override
    {
        const bool running = AGameState::update(dt);
        m_collisions.update();
        return running;
    }

private:
    void addBall(ResourceId mesh, ResourceId material, float x, float speed, int group)
    {
        auto object = std::make_unique<CGameObject>();
        const int index = m_scene->addSceneObject(mesh, material, glm::vec3(x, 0, 2), glm::quat(glm::vec3(0)),
                                                  glm::vec3(0.5f));
        object->setSceneProxy(std::make_unique<CSceneObjectProxy>(m_scene, index));
        object->setScale(glm::vec3(0.5f)); // also the half-extents of its collision box
        object->setPosition(glm::vec3(x, 0, 2));
        object->setBody(m_collisions.add(Box{}, group));
        object->addController(std::make_shared<CBounceController>(speed));
        addGameObject(std::move(object));
    }

    IGraphicsSystem* m_graphics = nullptr;
    IScene* m_scene = nullptr;
    CCollisionSystem m_collisions;
    CFirstPersonCamera m_camera{glm::vec3(0, 1.2f, -3.0f), glm::vec3(0, 0, 2), glm::vec3(0, 1, 0), LensFieldOfView,
                                LensAspectRatio, LensNearPlane, LensFarPlane};
};

int main(int argc, char* argv[])
{
    CEngine engine;
    engine.setWindowTitle("Halvorn: a game state of one's own");
    engine.addState("balls", std::make_unique<CBallsState>());
    return engine.runProgram(argc, argv);
}
