#pragma once

#include "halvorn/resource/LoadBudgets.h"

#include <string>

namespace halvorn
{

// What the startup file chooses; the member initialisers are the values used when
// the file is missing, malformed or silent on a setting.
struct StartupSettings
{
    std::string mode = "demo";
    std::string sceneFile = "data/world/test_1.json";
    // The model the viewer shows (mode "view", set by --view only).
    std::string viewFile;
    int windowWidth = 800;
    int windowHeight = 600;
    std::string windowTitle = "Halvorn";
    // The renderer to start with, "deferred" or "forward" (checkStartupSettings turns
    // any other name into "deferred"); also what a file without the setting gives.
    std::string rendererName = "deferred";
    // Handed to game-mode setup, which builds the game from fixed world files.
    std::string gameFile = "data/game/vexmoor/game.json";
    // What the run may load in all ([budgets]; the largest image side is the driver's).
    LoadBudgets budgets;
    // "auto" (the frame-time governor chooses level and render scale) or the level kept:
    // "high", "medium" or "low" (checkStartupSettings turns any other name into "auto").
    std::string qualityLevel = "auto";
    // The frame rate the governor holds, 1 to MaxTargetFps.
    int targetFps = 30;
};

// The highest frame rate the governor may be asked to hold.
constexpr int MaxTargetFps = 1000;

// Reads an INI or JSON startup file, chosen by its extension. Never fails: whatever
// cannot be read keeps its default; a file that is there but cannot be read logs why.
StartupSettings readStartupSettings(const std::string& configFile);

// Makes the settings safe to start with, once the file and the command line have had
// their say: a window side outside 1 to MaxWindowSize, an unknown renderer name or quality
// level and a target frame rate outside 1 to MaxTargetFps each log one warning and take the
// default; a title longer than MaxWindowTitleBytes is cut,
// also with a warning.
void checkStartupSettings(StartupSettings& settings);

} // namespace halvorn
