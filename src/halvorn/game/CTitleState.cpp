/*
 * Configures AScreenState as the title screen, with "game" as the state to follow, a gold line for
 * the goal and an ice one for the controls.
 */
#include "halvorn/game/CTitleState.h"

#include "halvorn/game/HudStyle.h"

namespace halvorn
{

CTitleState::CTitleState(const std::string& sceneFile, IWindow* window, ISoundPlayer* sounds)
    : AScreenState({"title", sceneFile, glm::vec3(-4.4f, 5.0f, 14.5f), "game", ""}, window, sounds)
{
    setLines({{"SHOOT ALL SIX ENEMIES BEFORE THE MOTHERSHIP LANDS", HudGold},
              {"A D TURN   W S CLIMB SINK   SPACE FIRE   P GIVE UP", HudIce}});
}

} // namespace halvorn
