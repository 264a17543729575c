#pragma once

#include "halvorn/game/AScreenState.h"

#include <string>

namespace halvorn
{

// The loading screen, shown for a fixed time before the title.
class CLoadState : public AScreenState
{
public:
    CLoadState(const std::string& sceneFile, float duration, IWindow* window = nullptr);

protected:
    // Done in the first update that finds the time used up.
    bool isDone(float dt) override;
    // Restarts the timer.
    void restart() override;
    // The loading screen does without lens flare instead.
    void configureCamera(CameraSettings& settings) override;

private:
    float m_duration = 0.0f;
    float m_remaining = 0.0f;
};

} // namespace halvorn
