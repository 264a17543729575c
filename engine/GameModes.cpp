/*
 * Registers the states of each mode under the names used to reach them. CEngine calls one of these
 * on a new CGameSystem and then starts it.
 */
#include "engine/GameModes.h"

#include "engine/CDemoState.h"
#include "game/CGamePlayState.h"
#include "game/CGameSystem.h"
#include "game/CLoadState.h"
#include "game/CLoseState.h"
#include "game/CTitleState.h"
#include "game/CWinState.h"

#include <memory>

namespace
{
constexpr float LoadingSeconds = 10.0f;
} // namespace

void addDemoStates(CGameSystem& states, const std::string& sceneFile, CGlfwWindow* window)
{
    states.addState(DemoFirstState, std::make_unique<CDemoState>(sceneFile, window));
}

// The loading state must be registered under GameFirstState, because that is the name
// CEngine::setupGame passes to start.
void addGameStates(CGameSystem& states)
{
    states.addState(GameFirstState, std::make_unique<CLoadState>("data/world/load_1.json", LoadingSeconds));
    states.addState("title", std::make_unique<CTitleState>("data/world/intro_1.json"));
    states.addState("game", std::make_unique<CGamePlayState>());
    states.addState("lose", std::make_unique<CLoseState>("data/world/lose.json"));
    states.addState("win", std::make_unique<CWinState>("data/world/win.json"));
}
