#pragma once

#include "halvorn/engine/CEngineServices.h"
#include "halvorn/engine/CommandLine.h"
#include "halvorn/engine/IEngine.h"

#include <memory>
#include <string>

namespace halvorn
{

class CGameSystem;
class CDemoState;
class CModelViewerState;
class CInspector;
class CLiveReload;
class CKeyRepeatGuard;

// Owns the top-level services and runs the frame loop with the hot keys.
class CEngine : public IEngine
{
public:
    CEngine();
    ~CEngine() override;
    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;

    // Options that override the startup file's settings; call before init.
    void setCommandLine(const CommandLine& commandLine) { m_commandLine = commandLine; }
    // A stop signal (watchStopSignals) that arrives during init ends it at its next step:
    // false, with the line "start stopped: SIGTERM received" logged.
    bool init(const char* configFile) override;
    // Whether init returned false because a stop signal asked it to.
    bool wasStartStopped() const { return m_startStopped; }
    void run() override;

    // Creates the window once; true when the engine has one afterwards.
    bool createWindow(int width, int height, const std::string& title);
    // Fill a fresh game-state registry with the mode's states and start it.
    bool setupDemo(const std::string& sceneFile);
    bool setupViewer(const std::string& modelFile);
    bool setupGame(const std::string& gameFile);

private:
    // True (once logged) when a stop signal has arrived during the start.
    bool startStopped();
    // Starts the registry filled by setupDemo or setupGame with the built services.
    bool startGameSystem(const std::string& firstState);
    // Runs the keys pressed since the last frame (and F12 again while held, its guard
    // counted down by dt); true when F12 fired.
    bool pollHotKeys(CKeyRepeatGuard guards[], double dt);
    void drawFrame(bool screenshot);
    // F1, F7 and F11: the inspector panel, hiding the messages of changed files, and the
    // frame dossier.
    void runToolKey(int key);
    // Whether a scene still draws what was read from the file (live reload asks).
    bool isFileInUse(const std::string& path) const;

    // The destructor releases the game system first, then the services.
    std::shared_ptr<CGameSystem> m_gameSystem;
    // Made when the loop starts; goes before the services, while the GL context lives.
    std::unique_ptr<CInspector> m_inspector;
    std::unique_ptr<CLiveReload> m_liveReload;
    // The demo's state (owned by the game system), whose world live reload loads again.
    CDemoState* m_demo = nullptr;
    CModelViewerState* m_viewer = nullptr;
    CEngineServices m_services;
    CommandLine m_commandLine;
    bool m_startStopped = false;
};

} // namespace halvorn
