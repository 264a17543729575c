/*
 * Shows an animated scene that has no way out: init() loads the view and turns off its god rays,
 * onEnter() activates it, and each update only advances the animations.
 */
#include "game/CWinState.h"

#include "base/Log.h"
#include "scene/CFirstPersonCamera.h"

namespace
{
// The screen never finishes, so this is never taken.
const std::string NextState = "game";
const glm::vec3 CameraPosition(-4.4f, 5.0f, 14.5f);
} // namespace

CWinState::CWinState(const std::string& sceneFile) : m_view(sceneFile) {}

bool CWinState::init(IGraphicsSystem* graphics, IInputProvider* /*input*/, IResourceManager* resources)
{
    // The load result is kept until the camera is set up, then handed to the caller.
    const bool loaded = m_view.init(graphics, resources, CameraPosition);
    m_view.getCamera()->getSettings().godRays = false;
    return loaded;
}

void CWinState::onEnter()
{
    logMessage("game", "entered state win", ELogLevel::Info);
    m_view.activate();
}

bool CWinState::update(float dt)
{
    m_view.animate(dt);
    return true;
}

void CWinState::onLeave() {}

const std::string& CWinState::getNextState()
{
    return NextState;
}
