#pragma once

#include "halvorn/game/AScreenState.h"

#include <string>

namespace halvorn
{

// The lose screen; Enter (after the guard) goes back to the title for another game.
class CLoseState : public AScreenState
{
public:
    explicit CLoseState(const std::string& sceneFile, IWindow* window = nullptr,
                        ISoundPlayer* sounds = nullptr);
};

} // namespace halvorn
