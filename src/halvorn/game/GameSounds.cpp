/*
 * Derives each file path from the sound's name, so "hit" is loaded from data/sound/hit.wav.
 */
#include "halvorn/game/GameSounds.h"

#include "halvorn/audio/ISoundPlayer.h"

#include <string>

namespace halvorn
{

void loadGameSounds(ISoundPlayer& sounds)
{
    for (const char* name : {"shot", "hit", "destroyed", "warning", "win", "lose"})
    {
        sounds.load(name, std::string("data/sound/") + name + ".wav");
    }
}

} // namespace halvorn
