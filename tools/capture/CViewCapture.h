#pragma once

#include "halvorn/window/KeyTable.h"

#include "halvorn/engine/CEngineServices.h"
#include "tools/capture/CaptureView.h"

#include <memory>
#include <string>

namespace halvorn
{

class CGameSystem;
class CKeyTableListener;
class CRunDataDigest;
class CRunPlayer;
class CScriptedInput;
class CSteppedInput;
struct RunFile;

// Draws one view as the program would show it: the engine's services and the mode's own
// states in a window of the view's size, the states run for the view's time in fixed
// steps with the scripted keys, then the hot keys, then the frame read back from the back
// buffer. Nothing in it reads the wall clock: the graphics system's frame clock advances
// one step per drawn frame, so the debug display's figures are the same on every run.
class CViewCapture
{
public:
    // Seconds per state update and per frame on the frame clock.
    static constexpr float Step = 1.0f / 30.0f;

    explicit CViewCapture(const CaptureView& view);
    // Tears down in the engine's order: states first, then the services.
    ~CViewCapture();
    CViewCapture(const CViewCapture&) = delete;
    CViewCapture& operator=(const CViewCapture&) = delete;

    // Writes the view's frame as an RGB PNG at `path`; false, with the reason in `error`,
    // when a service or state fails to start or the frame cannot be written.
    bool capture(const std::string& path, std::string& error);

private:
    bool openServices(std::string& error);
    // Draws a second of empty frames, so that the frame time and FPS have settled as in a
    // running program before any state shows a scene.
    void settleFrameClock();
    // A view of a recorded run: the run read and checked as a replay checks it.
    bool readRun(std::string& error);
    bool startStates(std::string& error);
    void runStates();
    // Plays the run to the view's step; false when it has fewer steps or the replay left
    // the recording on the way.
    bool playRun(std::string& error);
    // Places the active camera and changes its settings as the view says.
    bool placeCamera(std::string& error);
    void drawFrame();

    const CaptureView& m_view;
    int m_framesDrawn = 0;
    std::unique_ptr<CScriptedInput> m_input;
    // A run's view: the run, the input its steps play, its player and the data it is checked against.
    std::unique_ptr<RunFile> m_run;
    std::unique_ptr<CSteppedInput> m_runInput;
    std::unique_ptr<CRunDataDigest> m_runData;
    std::unique_ptr<CRunPlayer> m_player;
    std::shared_ptr<CGameSystem> m_states;
    // The keys of the view's mode and the engine's, as the engine has them.
    KeyTable m_modeKeys;
    KeyTable m_engineKeys;
    std::unique_ptr<CKeyTableListener> m_modeKeyListener;
    // The states get the scripted input, not the services' own input provider.
    CEngineServices m_services;
};

} // namespace halvorn
