/*
 * Animates a screen until Enter is pressed, then names the game state as next. Each entry starts a
 * delay during which the key is not read, and init() must have stored the input provider, because
 * without one the screen never finishes.
 */
#include "game/CTitleState.h"

#include "base/Log.h"
#include "scene/CFirstPersonCamera.h"
#include "window/IInputProvider.h"
#include "window/Keys.h"

namespace
{
const std::string NextState = "game";
const glm::vec3 CameraPosition(-4.4f, 5.0f, 14.5f);
constexpr float StartDelay = 3.0f;
} // namespace

CTitleState::CTitleState(const std::string& sceneFile) : m_view(sceneFile) {}

bool CTitleState::init(IGraphicsSystem* graphics, IInputProvider* input, IResourceManager* resources)
{
    m_input = input;
    const bool loaded = m_view.init(graphics, resources, CameraPosition);
    m_view.getCamera()->getSettings().godRays = false;
    return loaded;
}

void CTitleState::onEnter()
{
    logMessage("game", "entered state title", ELogLevel::Info);
    m_startDelay = StartDelay;
    m_view.activate();
}

bool CTitleState::update(float dt)
{
    // The update that uses up the delay still returns true; Enter is first read in the one after
    // it.
    if (m_startDelay > 0.0f)
    {
        m_startDelay -= dt;
    }
    else if (m_input != nullptr && m_input->isKeyPressed(Key::Enter))
    {
        return false;
    }
    m_view.animate(dt);
    return true;
}

void CTitleState::onLeave() {}

const std::string& CTitleState::getNextState()
{
    return NextState;
}
