#pragma once

#include <string>

namespace halvorn
{

class CDemoState;
class CGamePlayState;
class CGameSystem;
class CGlfwWindow;
class ISoundPlayer;
class IWindow;

// The states of the program's two modes, registered by the engine and by tools that run
// the program's frames without its loop.

constexpr const char* DemoFirstState = "demo";
constexpr const char* GameFirstState = "load";

// The demo's one state over the world file; with a window, its camera follows the
// window's shape. Returns the state (owned by `states`).
CDemoState* addDemoStates(CGameSystem& states, const std::string& sceneFile, CGlfwWindow* window);
// The game's screens and play, each on its fixed world file; with a window, their cameras
// follow its shape, and with a sound player (the game's sounds are loaded into it here)
// the game is heard.
// Returns the game's play state (owned by `states`), whose table holds the game's keys.
CGamePlayState* addGameStates(CGameSystem& states, IWindow* window = nullptr, ISoundPlayer* sounds = nullptr);

} // namespace halvorn
