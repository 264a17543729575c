#include "engine/CEngine.h"

#include "engine/CGameSystem.h"
#include "engine/CKeyRepeatGuard.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/StartupSettings.h"
#include "window/CGlfwInputProvider.h"
#include "window/CGlfwWindow.h"

#include <GLFW/glfw3.h>

// The subsystems below are written alongside the engine; until a header lands, the
// engine builds without it and its setup step reports the missing piece.
#if __has_include("resource/CResourceManager.h")
#include "resource/CResourceManager.h"
#define HALVORN_HAS_RESOURCES 1
#endif
#if __has_include("graphics/CGraphicsSystem.h")
#include "graphics/CGraphicsSystem.h"
#define HALVORN_HAS_GRAPHICS 1
#endif
#if __has_include("graphics/Screenshot.h")
#include "graphics/Screenshot.h"
#define HALVORN_HAS_SCREENSHOT 1
#endif
#if __has_include("engine/CDemoState.h")
#include "engine/CDemoState.h"
#define HALVORN_HAS_DEMO 1
#endif
#if __has_include("game/CLoadState.h") && __has_include(                                                     \
                                              "game/CTitleState.h") &&                                       \
                                              __has_include("game/CGamePlayState.h") &&                      \
                                                            __has_include("game/CWinState.h") &&             \
                                                                          __has_include("game/CLoseState.h")
#include "game/CGamePlayState.h"
#include "game/CLoadState.h"
#include "game/CLoseState.h"
#include "game/CTitleState.h"
#include "game/CWinState.h"
#define HALVORN_HAS_GAME 1
#endif

#include <memory>

namespace
{
const char* const LogSource = "engine";

// Polled in this order every frame; each key has its own repeat guard. F12 saves a
// screenshot of the frame about to be presented.
constexpr int HotKeys[] = {GLFW_KEY_F2, GLFW_KEY_F3, GLFW_KEY_F8, GLFW_KEY_F9,
                           GLFW_KEY_1,  GLFW_KEY_2,  GLFW_KEY_3,  GLFW_KEY_F12};
constexpr std::size_t HotKeyCount = sizeof(HotKeys) / sizeof(HotKeys[0]);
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
    const StartupSettings settings = readStartupSettings(configFile != nullptr ? configFile : "");
    if (!createWindow(settings.windowWidth, settings.windowHeight, settings.windowTitle))
    {
        logMessage(LogSource, "window creation failed: no OpenGL 4.3 core context");
        return false;
    }
    if (!createServices(settings.rendererName))
    {
        return false;
    }
    if (settings.mode == "demo")
    {
        if (!setupDemo(settings.sceneFile))
        {
            logMessage(LogSource, "demo setup failed: scene file " + settings.sceneFile);
            return false;
        }
        return true;
    }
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
        return false;
    }
    m_window = std::move(window);
    return true;
}

bool CEngine::createServices(const std::string& rendererName)
{
    m_inputProvider = std::make_shared<CGlfwInputProvider>(m_window->getGlfwWindow());
#ifdef HALVORN_HAS_RESOURCES
    m_resourceManager = std::make_shared<CResourceManager>();
#endif
    if (!m_resourceManager)
    {
        logMessage(LogSource, "resource manager creation failed");
        return false;
    }
#ifdef HALVORN_HAS_GRAPHICS
    auto graphics = std::make_shared<CGraphicsSystem>();
    m_graphicsSystem = graphics;
    if (!graphics->init(m_resourceManager.get()))
    {
        logMessage(LogSource, "graphics system init failed");
        return false;
    }
    graphics->setRenderer(rendererName);
    return true;
#else
    (void)rendererName;
    logMessage(LogSource, "graphics system init failed: not built in");
    return false;
#endif
}

bool CEngine::setupDemo(const std::string& sceneFile)
{
    m_gameSystem = std::make_shared<CGameSystem>();
#ifdef HALVORN_HAS_DEMO
    m_gameSystem->addState("demo", std::make_unique<CDemoState>(sceneFile, m_window.get()));
    return m_gameSystem->start("demo", m_graphicsSystem.get(), m_inputProvider.get(),
                               m_resourceManager.get());
#else
    (void)sceneFile;
    return false;
#endif
}

bool CEngine::setupGame(const std::string& /*gameFile*/)
{
    // Game mode is built from fixed world files; the game file names no content yet.
    m_gameSystem = std::make_shared<CGameSystem>();
#ifdef HALVORN_HAS_GAME
    m_gameSystem->addState("load", std::make_unique<CLoadState>("data/world/load_1.json", 10.0));
    m_gameSystem->addState("title", std::make_unique<CTitleState>("data/world/intro_1.json"));
    m_gameSystem->addState("game", std::make_unique<CGamePlayState>());
    m_gameSystem->addState("lose", std::make_unique<CLoseState>("data/world/lose.json"));
    m_gameSystem->addState("win", std::make_unique<CWinState>("data/world/win.json"));
    return m_gameSystem->start("load", m_graphicsSystem.get(), m_inputProvider.get(),
                               m_resourceManager.get());
#else
    return false;
#endif
}

namespace
{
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
} // namespace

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
            screenshot = runHotKey(HotKeys[i]) || screenshot;
        }
    }
    return screenshot;
}

bool CEngine::runHotKey(int key)
{
    IGraphicsSystem* graphics = m_graphicsSystem.get();
    switch (key)
    {
#ifdef HALVORN_HAS_GRAPHICS
    case GLFW_KEY_F2:
        graphics->toggleDebugInfo();
        break;
    case GLFW_KEY_F3:
        graphics->toggleWireframe();
        break;
    case GLFW_KEY_F8:
        graphics->toggleFrustumCulling();
        break;
    case GLFW_KEY_F9:
        graphics->toggleOverlayBlending();
        break;
    case GLFW_KEY_2:
        graphics->setRenderer("deferred");
        break;
    case GLFW_KEY_3:
        graphics->setRenderer("forward");
        break;
#endif
    case GLFW_KEY_1:
        m_window->toggleMouseCapture();
        break;
    case GLFW_KEY_F12:
        return true;
    default:
        (void)graphics;
        break;
    }
    return false;
}

void CEngine::drawFrame(bool screenshot)
{
#ifdef HALVORN_HAS_GRAPHICS
    m_graphicsSystem->draw(m_window.get());
#endif
#ifdef HALVORN_HAS_SCREENSHOT
    // Read back before the swap: after it the back buffer's content is undefined.
    if (screenshot)
    {
        int width = 0;
        int height = 0;
        glfwGetFramebufferSize(m_window->getGlfwWindow(), &width, &height);
        saveScreenshot(width, height);
    }
#else
    (void)screenshot;
#endif
}
