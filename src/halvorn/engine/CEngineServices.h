#pragma once

#include "halvorn/window/CGlfwWindow.h"

#include <memory>
#include <string>

namespace halvorn
{

class CAudioSystem;
class CGlfwInputProvider;
class CGraphicsSystem;
class CResourceManager;

// The services a run of the engine is made of, built and torn down in one fixed order:
// the window (GLFW and the GL context), the input provider, the resource manager and the
// graphics system, and in game mode the audio system. The engine, the benchmark, the frame tools and the
// tests build them here rather than each in its own order.
class CEngineServices
{
public:
    CEngineServices();
    // Tears down as shutdown() does.
    ~CEngineServices();
    CEngineServices(const CEngineServices&) = delete;
    CEngineServices& operator=(const CEngineServices&) = delete;

    // Opens the window with its OpenGL 4.3 core context, current on this thread, and the
    // input provider over it; true at once when the window is open already. False (the
    // failure logged) when no such window can be opened. A window opened without taking
    // the focus leaves the keyboard focus where it was (a tool beside tests that type);
    // `samples` is the default framebuffer's multisampling (CGlfwWindow::init).
    bool openWindow(int width, int height, const std::string& title, bool takeFocus = true,
                    int samples = DefaultWindowSamples);
    // The resource manager and the graphics system on the open window, with the named
    // renderer selected. False (logged) without a window or when the graphics system
    // cannot initialise; whatever was built stays for shutdown().
    bool createServices(const std::string& rendererName);
    // The audio device (game mode only: the demo makes no sound). Never fails: without a
    // device the audio system is silent and says so once in the log.
    void openAudio();
    // Releases everything built, the graphics system's GL objects while the context
    // still exists, and shuts GLFW down when the window was opened here.
    void shutdown();

    // Null until the step that builds them.
    const std::shared_ptr<CGlfwWindow>& getWindow() const { return m_window; }
    const std::shared_ptr<CGlfwInputProvider>& getInputProvider() const { return m_inputProvider; }
    const std::shared_ptr<CResourceManager>& getResourceManager() const { return m_resourceManager; }
    const std::shared_ptr<CGraphicsSystem>& getGraphicsSystem() const { return m_graphicsSystem; }
    const std::shared_ptr<CAudioSystem>& getAudio() const { return m_audio; }

private:
    // Declaration order is not destruction order: shutdown() releases them in a fixed one.
    std::shared_ptr<CGlfwWindow> m_window;
    std::shared_ptr<CGlfwInputProvider> m_inputProvider;
    std::shared_ptr<CResourceManager> m_resourceManager;
    std::shared_ptr<CGraphicsSystem> m_graphicsSystem;
    std::shared_ptr<CAudioSystem> m_audio;
};

} // namespace halvorn
