/*
 * Builds the states of the demo and of the game and registers them by name with the caller's
 * CGameSystem, which takes them over through moved unique pointers. Both functions return a plain
 * pointer to one of the registered states, so a caller can go on working with it without owning
 * it.
 */
#include "halvorn/engine/GameModes.h"

#include "halvorn/engine/CDemoState.h"
#include "halvorn/game/CGamePlayState.h"
#include "halvorn/game/CGameSystem.h"
#include "halvorn/game/CLoadState.h"
#include "halvorn/game/CLoseState.h"
#include "halvorn/game/CTitleState.h"
#include "halvorn/game/CWinState.h"
#include "halvorn/game/GameSounds.h"

#include <memory>

namespace halvorn
{

namespace
{
constexpr float LoadingSeconds = 10.0f;
} // namespace

CDemoState* addDemoStates(CGameSystem& states, const std::string& sceneFile, CGlfwWindow* window)
{
    auto state = std::make_unique<CDemoState>(sceneFile, window);
    CDemoState* demo = state.get();
    // The pointer was taken before the move emptied `state`; a refused registration returns null
    // instead, as the state is no longer held here.
    return states.addState(DemoFirstState, std::move(state)) ? demo : nullptr;
}

CGamePlayState* addGameStates(CGameSystem& states, IWindow* window, ISoundPlayer* sounds)
{
    // Loading comes before any state is built with the player.
    if (sounds != nullptr)
    {
        loadGameSounds(*sounds);
    }
    states.addState(GameFirstState,
                    std::make_unique<CLoadState>("data/world/load_1.json", LoadingSeconds, window));
    states.addState("title", std::make_unique<CTitleState>("data/world/intro_1.json", window, sounds));
    auto play = std::make_unique<CGamePlayState>(window, sounds);
    CGamePlayState* game = play.get();
    states.addState("game", std::move(play));
    states.addState("lose", std::make_unique<CLoseState>("data/world/lose.json", window, sounds));
    states.addState("win", std::make_unique<CWinState>("data/world/win.json", window, sounds));
    return game;
}

} // namespace halvorn
