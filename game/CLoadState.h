#pragma once

#include "game/CScreenView.h"
#include "game/IGameState.h"

#include <string>

// The loading screen, shown for a fixed time before the title.
class CLoadState : public IGameState
{
public:
    CLoadState(const std::string& sceneFile, float duration);

    bool init(IGraphicsSystem* graphics, IInputProvider* input, IResourceManager* resources) override;
    // Restarts the timer.
    void onEnter() override;
    // False in the first update that finds the time used up.
    bool update(float dt) override;
    void onLeave() override;
    const std::string& getNextState() override;

    const CScreenView& getView() const { return m_view; }

private:
    CScreenView m_view;
    float m_duration = 0.0f;
    float m_remaining = 0.0f;
};
