#pragma once

#include "halvorn/game/CScreenView.h"
#include "halvorn/game/IGameState.h"
#include "halvorn/graphics/IScreenOverlay.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace halvorn
{

struct CameraSettings;
class ISoundPlayer;
class IWindow;

// What the four screens share: a world seen through a fixed camera (CScreenView), a line
// in the log when entered, words drawn over it, and the rule for leaving. By default a
// screen is left with Enter, which it ignores for a guard time after it is entered, so
// that a key still held from the screen before does not skip it; the loading screen
// replaces that rule with its timer.
class AScreenState : public IGameState, public IScreenOverlay
{
public:
    struct Setup
    {
        // The state's name, as the log line on entering says it.
        std::string name;
        std::string sceneFile;
        glm::vec3 cameraPosition;
        std::string nextState;
        // Played on entering; empty for none.
        std::string sound;
    };

    // A line drawn over the screen, from the bottom up.
    struct Line
    {
        std::string text;
        glm::vec4 colour;
    };

    // The window and the sound player may be null.
    AScreenState(Setup setup, IWindow* window, ISoundPlayer* sounds);
    ~AScreenState() override;

    bool init(IGraphicsSystem* graphics, IInputProvider* input, IResourceManager* resources) override;
    // Restarts the timer, shows the screen and its words.
    void onEnter() override;
    // False, without animating, in the first update the screen is done; else animates.
    bool update(float dt) override;
    void onLeave() override;
    const std::string& getNextState() override;
    void drawOverlay(COverlayCanvas& canvas) override;

    const CScreenView& getView() const { return m_view; }
    // Seconds left before Enter counts.
    float getGuardLeft() const { return m_guardLeft; }

    // How long Enter is ignored after the screen is entered.
    static constexpr float EnterGuardSeconds = 3.0f;

protected:
    // Whether the screen is done, before this frame's animation; advances the timer. The
    // default is Enter after the guard.
    virtual bool isDone(float dt);
    // Called when entered, before the screen is shown.
    virtual void restart() {}
    // Switches off the camera effects the screen does without (god rays by default).
    virtual void configureCamera(CameraSettings& settings);

    // Words shown all the time, and words shown once Enter counts.
    void setLines(std::vector<Line> lines) { m_lines = std::move(lines); }
    void setPrompt(std::vector<Line> prompt) { m_prompt = std::move(prompt); }

private:
    Setup m_setup;
    CScreenView m_view;
    ISoundPlayer* m_sounds = nullptr;
    IInputProvider* m_input = nullptr;
    IGraphicsSystem* m_graphics = nullptr;
    float m_guardLeft = 0.0f;
    std::vector<Line> m_lines;
    std::vector<Line> m_prompt;
};

} // namespace halvorn
