#include "engine/CEngine.h"

#include "base/FileUtils.h"
#include "base/Log.h"
#include "engine/CKeyRepeatGuard.h"
#include "engine/GameModes.h"
#include "engine/HotKeys.h"
#include "engine/StartupSettings.h"
#include "game/CGameSystem.h"
#include "graphics/CGraphicsSystem.h"
#include "graphics/gl/Screenshot.h"
#include "resource/CResourceManager.h"
#include "window/CGlfwInputProvider.h"
#include "window/CGlfwWindow.h"

#include <GLFW/glfw3.h>

#include <filesystem>
#include <memory>

namespace
{
const char* const LogSource = "engine";

// Polled in this order every frame; each key has its own repeat guard. F12 saves a
// screenshot of the frame about to be presented.
constexpr int HotKeys[] = {GLFW_KEY_F2, GLFW_KEY_F3, GLFW_KEY_F8, GLFW_KEY_F9,
                           GLFW_KEY_1,  GLFW_KEY_2,  GLFW_KEY_3,  GLFW_KEY_F12};
constexpr std::size_t HotKeyCount = sizeof(HotKeys) / sizeof(HotKeys[0]);

// Why the loop should end after this frame, or null to go on.
const char* stopReason(GLFWwindow* window, bool keepRunning)
{
    if (glfwGetKey(window, GLFW_KEY_ESCAPE) == GLFW_PRESS)
    {
        return "Escape pressed";
    }
    if (glfwWindowShouldClose(window) != 0)
    {
        return "window closed";
    }
    return keepRunning ? nullptr : "the game states have finished";
}

// Every path the program reads starts with data/, relative to the working directory; a
// program started elsewhere would otherwise fail on whichever file it wanted first.
bool hasDataFolder()
{
    std::error_code error;
    if (std::filesystem::is_directory("data", error))
    {
        return true;
    }
    const std::filesystem::path here = std::filesystem::current_path(error);
    logMessage(LogSource, "data/ was not found in the working directory " + here.string() +
                              ": run halvorn from the repository root, where data/ is");
    return false;
}
} // namespace

CEngine::CEngine() = default;

CEngine::~CEngine()
{
    // States first, while every service they point to still exists.
    m_gameSystem.reset();
    m_inputProvider.reset();
    // The window object goes, but the GLFW window and its context stay current until
    // glfwTerminate below, so the graphics system can still delete its GL objects.
    const bool hadWindow = m_window != nullptr;
    m_window.reset();
    m_resourceManager.reset();
    m_graphicsSystem.reset();
    if (hadWindow)
    {
        glfwTerminate();
    }
}

bool CEngine::init(const char* configFile)
{
    openLogFile("log/" + getTimestamp() + ".log");
    if (!hasDataFolder())
    {
        return false;
    }
    StartupSettings settings = readStartupSettings(configFile != nullptr ? configFile : "");
    applyCommandLine(m_commandLine, settings);
    logMessage(LogSource,
               "starting with a " + std::to_string(settings.windowWidth) + "x" +
                   std::to_string(settings.windowHeight) + " window and the " +
                   (settings.rendererName == "forward" ? "forward" : "deferred") + " renderer",
               ELogLevel::Info);
    if (!createWindow(settings.windowWidth, settings.windowHeight, settings.windowTitle))
    {
        return false;
    }
    if (!createServices(settings.rendererName))
    {
        return false;
    }
    if (settings.mode == "demo")
    {
        logMessage(LogSource, "demo mode with " + settings.sceneFile, ELogLevel::Info);
        if (!setupDemo(settings.sceneFile))
        {
            logMessage(LogSource, "demo setup failed: scene file " + settings.sceneFile);
            return false;
        }
        return true;
    }
    logMessage(LogSource, "game mode", ELogLevel::Info);
    if (!setupGame(settings.gameFile))
    {
        logMessage(LogSource, "game setup failed");
        return false;
    }
    return true;
}

bool CEngine::createWindow(int width, int height, const std::string& title)
{
    if (m_window)
    {
        return true;
    }
    auto window = std::make_shared<CGlfwWindow>();
    if (!window->init(width, height, title))
    {
        logMessage(LogSource, "window creation failed: " + window->getFailure());
        return false;
    }
    m_window = std::move(window);
    return true;
}

bool CEngine::createServices(const std::string& rendererName)
{
    m_inputProvider = std::make_shared<CGlfwInputProvider>(m_window->getGlfwWindow());
    m_resourceManager = std::make_shared<CResourceManager>();
    m_graphicsSystem = std::make_shared<CGraphicsSystem>();
    if (!m_graphicsSystem->init(m_resourceManager.get()))
    {
        logMessage(LogSource, "graphics system init failed");
        return false;
    }
    m_graphicsSystem->setRenderer(rendererName);
    return true;
}

bool CEngine::setupDemo(const std::string& sceneFile)
{
    m_gameSystem = std::make_shared<CGameSystem>();
    addDemoStates(*m_gameSystem, sceneFile, m_window.get());
    return m_gameSystem->start(DemoFirstState, m_graphicsSystem.get(), m_inputProvider.get(),
                               m_resourceManager.get());
}

bool CEngine::setupGame(const std::string& /*gameFile*/)
{
    // Game mode is built from fixed world files; the game file names no content yet.
    m_gameSystem = std::make_shared<CGameSystem>();
    addGameStates(*m_gameSystem);
    return m_gameSystem->start(GameFirstState, m_graphicsSystem.get(), m_inputProvider.get(),
                               m_resourceManager.get());
}

void CEngine::run()
{
    if (!m_window || !m_gameSystem)
    {
        return;
    }
    GLFWwindow* window = m_window->getGlfwWindow();
    CKeyRepeatGuard guards[HotKeyCount];
    double dt = 0.0;
    bool keepRunning = true;
    m_window->toggleMouseCapture();
    logMessage(LogSource, "main loop started", ELogLevel::Info);
    while (true)
    {
        const double t0 = glfwGetTime();
        const bool screenshotRequested = pollHotKeys(guards, dt);
        keepRunning = m_gameSystem->update(static_cast<float>(dt)) && keepRunning;
        drawFrame(screenshotRequested);
        m_window->swapBuffers();
        glfwPollEvents();
        dt = glfwGetTime() - t0;
        if (const char* reason = stopReason(window, keepRunning))
        {
            logMessage(LogSource, std::string("main loop ended: ") + reason, ELogLevel::Info);
            break;
        }
    }
    // GLFW is shut down by the destructor, once the GL objects are gone.
}

bool CEngine::pollHotKeys(CKeyRepeatGuard guards[], double dt)
{
    GLFWwindow* window = m_window->getGlfwWindow();
    bool screenshot = false;
    for (std::size_t i = 0; i < HotKeyCount; ++i)
    {
        guards[i].advance(dt);
        if (guards[i].fire(glfwGetKey(window, HotKeys[i]) == GLFW_PRESS))
        {
            screenshot = runHotKey(HotKeys[i], *m_graphicsSystem, *m_window) || screenshot;
        }
    }
    return screenshot;
}

void CEngine::drawFrame(bool screenshot)
{
    m_graphicsSystem->draw(m_window.get());
    // Read back before the swap: after it the back buffer's content is undefined.
    if (screenshot)
    {
        int width = 0;
        int height = 0;
        glfwGetFramebufferSize(m_window->getGlfwWindow(), &width, &height);
        saveScreenshot(width, height);
    }
}
