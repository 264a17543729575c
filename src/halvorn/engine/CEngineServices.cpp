#include "halvorn/engine/CEngineServices.h"

#include "halvorn/audio/CAudioSystem.h"
#include "halvorn/base/Log.h"
#include "halvorn/graphics/CGraphicsSystem.h"
#include "halvorn/resource/CResourceManager.h"
#include "halvorn/window/CGlfwInputProvider.h"
#include "halvorn/window/CGlfwWindow.h"

#include <GLFW/glfw3.h>

namespace halvorn
{

namespace
{
const char* const LogSource = "engine";
} // namespace

CEngineServices::CEngineServices() = default;

CEngineServices::~CEngineServices()
{
    shutdown();
}

bool CEngineServices::openWindow(int width, int height, const std::string& title, bool takeFocus, int samples)
{
    if (m_window)
    {
        return true;
    }
    auto window = std::make_shared<CGlfwWindow>();
    if (!window->init(width, height, title, takeFocus, samples))
    {
        logMessage(LogSource, "window creation failed: " + window->getFailure());
        return false;
    }
    m_window = std::move(window);
    m_inputProvider = std::make_shared<CGlfwInputProvider>(m_window->getGlfwWindow());
    return true;
}

bool CEngineServices::createServices(const std::string& rendererName)
{
    if (!m_window)
    {
        logMessage(LogSource, "services need the window, which is not open");
        return false;
    }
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

void CEngineServices::openAudio()
{
    if (!m_audio)
    {
        m_audio = std::make_shared<CAudioSystem>();
    }
}

void CEngineServices::shutdown()
{
    m_audio.reset();
    m_inputProvider.reset();
    // The window object goes, but the GLFW window and its context stay current until
    // glfwTerminate below, so the graphics system can still delete its GL objects.
    const bool hadWindow = m_window != nullptr;
    m_window.reset();
    // The resource manager detaches the graphics system's GPU resource manager as it goes.
    m_resourceManager.reset();
    m_graphicsSystem.reset();
    if (hadWindow)
    {
        glfwTerminate();
    }
}

} // namespace halvorn
