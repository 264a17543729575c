// A post effect of one's own added to the deferred renderer's chain: the demo's world
// through an old film (sepia, rolling bands, flicker). The effect is a shader program
// (examples/data/shader/old_film.ini and .frag) and a small class that names it and sets
// its uniforms; B switches it off and on. Run it from examples/, where that data/ is.
#include "halvorn/engine/CEngine.h"
#include "halvorn/game/IGameState.h"
#include "halvorn/game/WindowAspect.h"
#include "halvorn/graphics/IGraphicsSystem.h"
#include "halvorn/graphics/IPostEffect.h"
#include "halvorn/graphics/gl/CShaderProgram.h"
#include "halvorn/resource/IResourceManager.h"
#include "halvorn/scene/CFirstPersonCamera.h"
#include "halvorn/scene/CSceneLoader.h"
#include "halvorn/scene/IAnimationController.h"
#include "halvorn/window/IInputProvider.h"
#include "halvorn/window/Keys.h"

#include <memory>
#include <string>
#include <vector>

using namespace halvorn;

class COldFilmEffect : public IPostEffect
{
public:
    explicit COldFilmEffect(ResourceId program) : m_program(program) {}
    const char* getName() const override { return "old film"; }
    ResourceId getProgram() const override { return m_program; }
    bool isEnabled(const CameraSettings&) const override { return m_on; }
    void setUniforms(CShaderProgram& program) const override
    {
        program.setUniform("film_time", m_time);
        program.setUniform("strength", 0.85f);
    }

    float m_time = 0.0f;
    bool m_on = true;

private:
    ResourceId m_program;
};

class CFilmState : public IGameState
{
public:
    explicit CFilmState(CEngine& engine) : m_engine(engine) {}

    bool init(IGraphicsSystem* graphics, IInputProvider* input, IResourceManager* resources) override
    {
        m_graphics = graphics;
        m_input = input;
        m_scene = graphics->createScene();
        WorldCamera start;
        if (!CSceneLoader(resources).load("data/world/test_1.json", m_scene, m_animations, &start))
            return false;
        m_camera = std::make_unique<CFirstPersonCamera>(start.position, start.target, glm::vec3(0, 1, 0),
                                                        start.fieldOfView, windowAspect(m_engine.getWindow()),
                                                        LensNearPlane, LensFarPlane);
        const ResourceId program = resources->loadShaderProgram("data/shader/old_film.ini");
        if (program == InvalidResourceId)
            return false; // the file and the line that failed are in the log
        m_film = std::make_shared<COldFilmEffect>(program);
        return graphics->addPostEffect(m_film);
    }
    void onEnter() override
    {
        m_graphics->setActiveScene(m_scene);
        m_graphics->setActiveCamera(m_camera.get());
    }
    bool update(float dt) override
    {
        m_film->m_time += dt;
        if (m_input->wasKeyPressed(Key::B))
            m_film->m_on = !m_film->m_on;
        for (const auto& animation : m_animations)
            animation->update(dt);
        return true;
    }
    void onLeave() override {}
    const std::string& getNextState() override { return m_next; }

private:
    CEngine& m_engine;
    IGraphicsSystem* m_graphics = nullptr;
    IInputProvider* m_input = nullptr;
    IScene* m_scene = nullptr;
    std::unique_ptr<CFirstPersonCamera> m_camera;
    std::vector<std::shared_ptr<IAnimationController>> m_animations;
    std::shared_ptr<COldFilmEffect> m_film;
    std::string m_next = "exit";
};

int main(int argc, char* argv[])
{
    CEngine engine;
    engine.setWindowTitle("Halvorn: a post effect of one's own");
    engine.addState("film", std::make_unique<CFilmState>(engine));
    return engine.runProgram(argc, argv);
}
