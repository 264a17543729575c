#pragma once

namespace halvorn
{

class ISoundPlayer;

// Loads the game's sounds (data/sound/*.wav, made by tools/soundgen) under the names the
// game plays them by: "shot", "hit", "destroyed", "warning", "win" and "lose". A sound
// that does not load is logged and stays silent; the game runs without it.
void loadGameSounds(ISoundPlayer& sounds);

} // namespace halvorn
