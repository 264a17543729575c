#pragma once

#include "engine/CommandLine.h"
#include "engine/IEngine.h"

#include <memory>
#include <string>

class CGameSystem;
class IGraphicsSystem;
class IResourceManager;
class CGlfwWindow;
class CGlfwInputProvider;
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
    bool init(const char* configFile) override;
    void run() override;

    // Creates the window once; true when the engine has one afterwards.
    bool createWindow(int width, int height, const std::string& title);
    // Fill a fresh game-state registry with the mode's states and start it.
    bool setupDemo(const std::string& sceneFile);
    bool setupGame(const std::string& gameFile);

private:
    bool createServices(const std::string& rendererName);
    // Counts every guard down by dt and runs the keys that fire; true when F12 fired.
    bool pollHotKeys(CKeyRepeatGuard guards[], double dt);
    void drawFrame(bool screenshot);

    // Declaration order is not destruction order: the destructor releases the game
    // system first and then the services in a fixed order.
    std::shared_ptr<CGameSystem> m_gameSystem;
    std::shared_ptr<IGraphicsSystem> m_graphicsSystem;
    std::shared_ptr<IResourceManager> m_resourceManager;
    std::shared_ptr<CGlfwWindow> m_window;
    std::shared_ptr<CGlfwInputProvider> m_inputProvider;
    CommandLine m_commandLine;
};
