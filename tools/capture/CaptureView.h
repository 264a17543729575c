#pragma once

#include <glm/vec3.hpp>

#include <optional>
#include <string>
#include <vector>

namespace halvorn
{

// A key held down during a stretch of a view's time (GLFW key code; seconds since start).
struct HeldKey
{
    int key = 0;
    float from = 0.0f;
    float to = 0.0f;
};

// Changes a view makes to the active camera's switches; an unset field keeps the state's own.
struct SettingsChanges
{
    std::optional<int> displayMode;
    std::optional<int> fogType;
    std::optional<bool> fxaa;
    std::optional<bool> depthOfField;
    std::optional<bool> godRays;
    std::optional<bool> lensFlare;
    std::optional<bool> celShading;
};

enum class ECaptureMode
{
    Demo,
    Game,
    // The model viewer on `model`.
    View
};

// One named set-up of the program whose frame is captured: the mode and world it starts
// in, the window, how long its states run (in fixed steps, with the held keys), where the
// camera is and what it shows, and the hot keys pressed before the frame.
struct CaptureView
{
    std::string name;
    ECaptureMode mode = ECaptureMode::Demo;
    // The demo's world; the game's worlds are fixed.
    std::string world = "data/world/test_1.json";
    // The model file the viewer shows.
    std::string model;
    // The renderer chosen at start, as the startup file chooses it.
    std::string renderer = "deferred";
    // The quality level kept ("high", "medium", "low"; a view never lets the governor
    // choose), and the render scale kept at that level: 0 for the level's own.
    std::string quality = "high";
    float renderScale = 0.0f;
    int width = 800;
    int height = 600;
    // Seconds the states run before the frame.
    float time = 0.0f;
    std::vector<HeldKey> heldKeys;
    // The active camera is placed here after the states have run.
    bool placesCamera = false;
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 cameraTarget{0.0f, 0.0f, 1.0f};
    SettingsChanges settings;
    // A frame with the starting renderer is drawn before the hot keys are pressed, as a
    // user switching while the program runs has seen one.
    bool frameBeforeKeys = false;
    // Pressed once each, in order, just before the captured frame.
    std::vector<int> hotKeys;
    // A recorded run played to its step `step` in place of the time and held keys; the
    // mode and world are the run's.
    std::string run;
    long long step = 0;
};

} // namespace halvorn
