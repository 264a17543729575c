#pragma once

#include "game/CScreenView.h"
#include "game/IGameState.h"

#include <string>

// The title screen: waits for Enter, which it ignores for a short delay after it is
// entered so that a key still held from before does not skip it.
class CTitleState : public IGameState
{
public:
    explicit CTitleState(const std::string& sceneFile);

    bool init(IGraphicsSystem* graphics, IInputProvider* input, IResourceManager* resources) override;
    // Restarts the start delay.
    void onEnter() override;
    bool update(float dt) override;
    void onLeave() override;
    const std::string& getNextState() override;

    const CScreenView& getView() const { return m_view; }

private:
    CScreenView m_view;
    IInputProvider* m_input = nullptr;
    float m_startDelay = 0.0f;
};
