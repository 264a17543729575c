#pragma once

#include "halvorn/game/AScreenState.h"

#include <string>

namespace halvorn
{

// The title screen: how to play, then Enter (after the guard) starts a game.
class CTitleState : public AScreenState
{
public:
    explicit CTitleState(const std::string& sceneFile, IWindow* window = nullptr,
                         ISoundPlayer* sounds = nullptr);
};

} // namespace halvorn
