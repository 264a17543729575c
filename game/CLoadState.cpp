/*
 * Keeps a screen view animating until a countdown, refilled on each entry, has run out, then names
 * the title state as next. init() must come first, since it loads the view and turns off its lens
 * flare.
 */
#include "game/CLoadState.h"

#include "base/Log.h"
#include "scene/CFirstPersonCamera.h"

namespace
{
const std::string NextState = "title";
const glm::vec3 CameraPosition(6.0f, 0.0f, -1.5f);
} // namespace

CLoadState::CLoadState(const std::string& sceneFile, float duration) : m_view(sceneFile), m_duration(duration)
{
}

bool CLoadState::init(IGraphicsSystem* graphics, IInputProvider* /*input*/, IResourceManager* resources)
{
    const bool loaded = m_view.init(graphics, resources, CameraPosition);
    m_view.getCamera()->getSettings().lensFlare = false;
    return loaded;
}

void CLoadState::onEnter()
{
    logMessage("game", "entered state load", ELogLevel::Info);
    m_remaining = m_duration;
    m_view.activate();
}

bool CLoadState::update(float dt)
{
    // With a duration of 1 and steps of 0.5, two updates return true and the third returns false.
    if (!(m_remaining > 0.0f))
    {
        return false;
    }
    m_remaining -= dt;
    m_view.animate(dt);
    return true;
}

void CLoadState::onLeave() {}

const std::string& CLoadState::getNextState()
{
    return NextState;
}
