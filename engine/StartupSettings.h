#pragma once

#include <string>

// What the startup file chooses; the member initialisers are the values used when
// the file is missing, malformed or silent on a setting.
struct StartupSettings
{
    std::string mode = "demo";
    std::string sceneFile = "data/world/test_1.json";
    int windowWidth = 800;
    int windowHeight = 600;
    std::string windowTitle = "Halvorn";
    // The renderer to start with: "forward" selects the forward renderer, anything
    // else the deferred one.
    std::string rendererName = "deferred";
    // Handed to game-mode setup, which builds the game from fixed world files.
    std::string gameFile = "data/game/vexmoor/game.json";
};

// Reads an INI or JSON startup file, chosen by its extension. Never fails: whatever
// cannot be read keeps its default.
StartupSettings readStartupSettings(const std::string& configFile);
