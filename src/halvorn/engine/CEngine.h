#pragma once

#include "halvorn/engine/CEngineServices.h"
#include "halvorn/engine/CommandLine.h"
#include "halvorn/engine/CKeyRepeatGuard.h"
#include "halvorn/engine/IEngine.h"
#include "halvorn/window/KeyTable.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace halvorn
{

class CGameSystem;
class CDemoState;
class CModelViewerState;
class CInspector;
class CLiveReload;
class CWorldEditor;
class CKeyTableListener;
class IGameState;
class CRunSession;
struct StartupSettings;

/// The engine: owns the top-level services (window, input, resources, graphics, audio)
/// and runs the frame loop with the hot keys.
///
/// The `halvorn` program runs it with its own two modes, the demo and the game. A program
/// of one's own adds its game states and lets the engine run them:
///
/// @code
/// int main(int argc, char* argv[])
/// {
///     halvorn::CEngine engine;
///     engine.addState("cube", std::make_unique<CCubeState>(engine));
///     return engine.runProgram(argc, argv);
/// }
/// @endcode
///
/// Each frame the loop polls the hot keys, updates the active state with the time the last
/// frame took, lets the graphics system draw the state's scene through its camera, swaps
/// the buffers and polls the window's events.
class CEngine : public IEngine
{
public:
    CEngine();
    ~CEngine() override;
    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;

    /// The whole program: reads the engine's command line (`--help` for the options),
    /// starts with data/startup.ini under it, runs until Escape, the window's close button,
    /// `--frames` or the states end it, and returns the exit code for main: 0 after a run
    /// (or `--help`, `--version`, a start ended by a stop signal), 1 when the start or a
    /// `--save-frame` fails, 2 for a command line that cannot be followed. Errors are said
    /// on standard error and in the log, prefixed with the program's name.
    int runProgram(int argc, const char* const argv[]);

    /// Registers a game state of the program's own under `name`; call before init (or
    /// runProgram). With states of its own, init starts them, entering the first one added
    /// (or the one setFirstState names), instead of the demo or the game; the command
    /// line's `--demo`, `--game`, `--world` and `--view` are then refused. A state that
    /// finishes names the state entered next; "exit" (or any name no state has) ends the run.
    void addState(const std::string& name, std::unique_ptr<IGameState> state);
    /// The state of the program's own entered first; the first one added when not set.
    void setFirstState(const std::string& name) { m_firstState = name; }
    /// The window's title, over the startup file's; call before init.
    void setWindowTitle(const std::string& title) { m_windowTitle = title; }
    /// The window, for states whose camera follows its shape or that capture the mouse;
    /// null until init has opened it.
    CGlfwWindow* getWindow() const { return m_services.getWindow().get(); }

    /// Options that override the startup file's settings; call before init (runProgram
    /// reads them from its arguments).
    void setCommandLine(const CommandLine& commandLine) { m_commandLine = commandLine; }
    /// A stop signal (watchStopSignals) that arrives during init ends it at its next step:
    /// false, with the line "start stopped: SIGTERM received" logged.
    bool init(const char* configFile) override;
    /// Whether init returned false because a stop signal asked it to.
    bool wasStartStopped() const { return m_startStopped; }
    /// The frame loop, until Escape, the window's close button, a stop signal, `--frames`
    /// or the states end it; the hot keys act between frames.
    void run() override;

    /// Creates the window once; true when the engine has one afterwards.
    bool createWindow(int width, int height, const std::string& title);
    /// The demo: a fresh game-state registry with its state over the world file, started.
    bool setupDemo(const std::string& sceneFile);
    /// The model viewer over the model file, started in a fresh registry.
    bool setupViewer(const std::string& modelFile);
    /// The game's states in a fresh registry, started at the loading screen.
    bool setupGame(const std::string& gameFile);

private:
    /// True (once logged) when a stop signal has arrived during the start.
    bool startStopped();
    /// A fresh registry with the program's own states, started at the first.
    bool setupOwnStates();
    /// --save-frame: the frame drawn, before the swap; a failure is logged and ends the
    /// program with 1.
    void saveLastFrame(const std::string& path, int frame);
    /// The quality level (or auto) and the target frame rate of the settings, to the
    /// graphics system.
    void applyQualitySettings(const StartupSettings& settings);
    /// Starts the registry filled by setupDemo or setupGame with the built services.
    bool startGameSystem(const std::string& firstState);
    /// The loop of a recorded, replayed or timed run: the states run in fixed steps, each
    /// with its recorded or replayed input.
    void runSteps();
    /// The mode's keys with the engine's: what the loop dispatches and the help card shows.
    /// The mode's keys run as their presses reach the input the states read.
    void useKeys(KeyTable modeKeys);
    /// Runs the engine's keys pressed since the last frame (and F12 again while held, its
    /// guard counted down by dt), showing each notice; true when F12 asked for the frame.
    /// The keys that change what a run shows are added to `recorded` when given.
    bool pollKeys(double dt, std::vector<int>* recorded = nullptr);
    /// One of the engine's keys with its notice, as a replay's steps run it.
    void runEngineHotKey(int key);
    void drawFrame(bool screenshot);
    // Live reload's change of the demo's world: loaded again, unless the inspector holds
    // edits of it that are not saved (those are kept, and Save then asks first).
    bool reloadDemoWorld();
    // Whether a scene still draws what was read from the file (live reload asks).
    bool isFileInUse(const std::string& path) const;

    /// The destructor releases the game system first, then the services.
    std::shared_ptr<CGameSystem> m_gameSystem;
    /// Made when the loop starts; goes before the services, while the GL context lives.
    std::unique_ptr<CInspector> m_inspector;
    std::unique_ptr<CLiveReload> m_liveReload;
    // The demo's world as the inspector edits it.
    std::unique_ptr<CWorldEditor> m_worldEditor;
    // The demo's state (owned by the game system), whose world live reload loads again.
    CDemoState* m_demo = nullptr;
    CModelViewerState* m_viewer = nullptr;
    // A recorded, replayed or timed run; null otherwise. It goes after the states, which
    // read its input, and before the services, whose input it listens to.
    std::unique_ptr<CRunSession> m_session;
    CEngineServices m_services;
    CommandLine m_commandLine;
    bool m_startStopped = false;
    KeyTable m_modeKeys;
    KeyTable m_engineKeys;
    /// Runs the mode's keys; goes before the states' input and the tables.
    std::unique_ptr<CKeyTableListener> m_modeKeyListener;
    /// One per row of the engine's table, in its order.
    std::vector<CKeyRepeatGuard> m_keyGuards;
    bool m_saveFrame = false;
    /// The program's own states, until init hands them to the registry.
    std::vector<std::pair<std::string, std::unique_ptr<IGameState>>> m_ownStates;
    std::string m_firstState;
    std::string m_windowTitle;
    /// Set by run when a frame asked for could not be saved: runProgram then ends with 1.
    bool m_runFailed = false;
    bool m_gameMode = false;
    // When init began: a time demo reports its start-up apart from its frames.
    double m_initStart = 0.0;
};

} // namespace halvorn
