#include "halvorn/engine/HelpCard.h"

#include <cstddef>

namespace halvorn
{

namespace
{
struct KeyHelp
{
    const char* keys;
    const char* action;
};

const KeyHelp DemoKeys[] = {
    {"W S", "fly forward, back"},
    {"A D", "fly left, right"},
    {"Q E", "fly down, up"},
    {"Space", "held: fly six times faster"},
    {"arrows", "look around, as the mouse does"},
    {"Home", "back to the start view"},
    {"F", "freeze or resume the world's animations"},
    {"T", "fog: none, linear, exponential, exponential squared"},
    {"R", "display: image, colour, depth, light, normals, rays"},
    {"I", "depth of field on or off"},
    {"U", "anti-aliasing on or off"},
    {"P", "god rays on or off"},
};

// As the viewer reads them (CModelViewerState), after the demo's flight keys.
const KeyHelp ViewerKeys[] = {
    {"O", "orbit the model on or off (a flight key ends it)"},
    {"Home", "back to the start view"},
    {"T", "fog: none, linear, exponential, exponential squared"},
    {"I", "depth of field on or off"},
    {"U", "anti-aliasing on or off"},
};

// As the game's states read them (game/).
const KeyHelp GameKeys[] = {
    {"Enter", "start a game (title), play again (win and lose screens)"},
    {"A D", "turn left, right"},
    {"W S", "climb, sink"},
    {"Space", "fire, held"},
    {"K L", "cel shading on, off"},
    {"Tab", "pause or resume; the game also waits while"},
    {"", "this card shows"},
    {"P", "give up"},
    {"O", "skip to the win screen"},
};

const KeyHelp EngineKeys[] = {
    {"1", "free or capture the mouse"},
    {"2 3", "deferred or forward renderer"},
    {"F2", "debug display on or off"},
    {"F9", "debug display panels opaque or blended"},
    {"F3", "wireframe on or off"},
    {"F8", "frustum culling on or off"},
    {"F12", "save the frame in screenshots/"},
    {"F1", "inspector panel: pass times, settings, lights"},
    {"F11", "frame dossier: every image of the frame"},
    {"F7", "hide the messages of changed files"},
    {"H", "this card on or off"},
    {"Escape", "quit"},
};

constexpr std::size_t KeyColumn = 9;

template <std::size_t N> void appendKeys(const KeyHelp (&keys)[N], std::vector<std::string>& lines)
{
    for (const KeyHelp& key : keys)
    {
        std::string line = key.keys;
        line.resize(KeyColumn, ' ');
        lines.push_back(line + key.action);
    }
}
} // namespace

std::vector<std::string> helpCardLines(bool gameMode)
{
    std::vector<std::string> lines{gameMode ? "Keys of the game, Last Pyramid" : "Keys of the demo", ""};
    if (gameMode)
    {
        appendKeys(GameKeys, lines);
    }
    else
    {
        appendKeys(DemoKeys, lines);
    }
    lines.push_back("");
    appendKeys(EngineKeys, lines);
    return lines;
}

std::vector<std::string> viewerHelpCardLines()
{
    std::vector<std::string> lines{"Keys of the model viewer", ""};
    // The flight keys are the demo's first five lines.
    for (std::size_t i = 0; i < 5; ++i)
    {
        std::string line = DemoKeys[i].keys;
        line.resize(KeyColumn, ' ');
        lines.push_back(line + DemoKeys[i].action);
    }
    appendKeys(ViewerKeys, lines);
    lines.push_back("");
    appendKeys(EngineKeys, lines);
    return lines;
}

} // namespace halvorn
