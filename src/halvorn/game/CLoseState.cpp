/*
 * Builds the losing screen from fixed settings and texts; the base class does the rest, with
 * "title" as the following state.
 */
#include "halvorn/game/CLoseState.h"

#include "halvorn/game/HudStyle.h"

namespace halvorn
{

CLoseState::CLoseState(const std::string& sceneFile, IWindow* window, ISoundPlayer* sounds)
    : AScreenState({"lose", sceneFile, glm::vec3(-4.4f, 5.0f, 14.5f), "title", "lose"}, window, sounds)
{
    setLines({{"THE PYRAMID IS LOST", HudRed}});
    setPrompt({{"PRESS ENTER TO PLAY AGAIN", HudIce}});
}

} // namespace halvorn
