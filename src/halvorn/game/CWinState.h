#pragma once

#include "halvorn/game/AScreenState.h"

#include <string>

namespace halvorn
{

// The win screen; Enter (after the guard) goes back to the title for another game.
class CWinState : public AScreenState
{
public:
    explicit CWinState(const std::string& sceneFile, IWindow* window = nullptr,
                       ISoundPlayer* sounds = nullptr);
};

} // namespace halvorn
