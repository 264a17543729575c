#pragma once

#include "game/CScreenView.h"
#include "game/IGameState.h"

#include <string>

// The win screen; it stays until the program ends.
class CWinState : public IGameState
{
public:
    explicit CWinState(const std::string& sceneFile);

    bool init(IGraphicsSystem* graphics, IInputProvider* input, IResourceManager* resources) override;
    void onEnter() override;
    // Runs the animations; never finishes.
    bool update(float dt) override;
    void onLeave() override;
    const std::string& getNextState() override;

    const CScreenView& getView() const { return m_view; }

private:
    CScreenView m_view;
};
