/*
 * Shows an animated scene that has no way out: init() loads the view and turns off its god rays,
 * onEnter() activates it, and each update only advances the animations.
 */
#include "game/CLoseState.h"

#include "base/Log.h"
#include "scene/CFirstPersonCamera.h"

namespace
{
// The screen never finishes, so this is never taken.
const std::string NextState = "game";
const glm::vec3 CameraPosition(-4.4f, 5.0f, 14.5f);
} // namespace

CLoseState::CLoseState(const std::string& sceneFile) : m_view(sceneFile) {}

bool CLoseState::init(IGraphicsSystem* graphics, IInputProvider* /*input*/, IResourceManager* resources)
{
    // The load result is kept until the camera is set up, then handed to the caller.
    const bool loaded = m_view.init(graphics, resources, CameraPosition);
    m_view.getCamera()->getSettings().godRays = false;
    return loaded;
}

void CLoseState::onEnter()
{
    logMessage("game", "entered state lose", ELogLevel::Info);
    m_view.activate();
}

bool CLoseState::update(float dt)
{
    m_view.animate(dt);
    return true;
}

void CLoseState::onLeave() {}

const std::string& CLoseState::getNextState()
{
    return NextState;
}
