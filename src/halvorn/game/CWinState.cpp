/*
 * Configures AScreenState as the win screen, with "title" as the state to follow, a green result
 * line and an ice prompt.
 */
#include "halvorn/game/CWinState.h"

#include "halvorn/game/HudStyle.h"

namespace halvorn
{

CWinState::CWinState(const std::string& sceneFile, IWindow* window, ISoundPlayer* sounds)
    : AScreenState({"win", sceneFile, glm::vec3(-4.4f, 5.0f, 14.5f), "title", "win"}, window, sounds)
{
    setLines({{"ALL SIX ENEMIES DESTROYED", HudGreen}});
    setPrompt({{"PRESS ENTER TO PLAY AGAIN", HudIce}});
}

} // namespace halvorn
