#pragma once

#include "game/CScreenView.h"
#include "game/IGameState.h"

#include <string>

// The lose screen; it stays until the program ends.
class CLoseState : public IGameState
{
public:
    explicit CLoseState(const std::string& sceneFile);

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
