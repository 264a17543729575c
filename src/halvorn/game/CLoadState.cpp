/*
 * Times a screen by counting down from a duration that restart() must set first, since the
 * remainder begins at zero.
 */
#include "halvorn/game/CLoadState.h"

#include "halvorn/scene/CameraSettings.h"

namespace halvorn
{

CLoadState::CLoadState(const std::string& sceneFile, float duration, IWindow* window)
    : AScreenState({"load", sceneFile, glm::vec3(6.0f, 0.0f, -1.5f), "title", ""}, window, nullptr),
      m_duration(duration)
{
}

bool CLoadState::isDone(float dt)
{
    if (!(m_remaining > 0.0f))
    {
        return true;
    }
    // With 1 second left and updates of 0.5, two return false and the third returns true.
    m_remaining -= dt;
    return false;
}

void CLoadState::restart()
{
    m_remaining = m_duration;
}

void CLoadState::configureCamera(CameraSettings& settings)
{
    settings.lensFlare = false;
}

} // namespace halvorn
