#include "tools/bench/CBenchHost.h"

#include "graphics/CDeferredRenderer.h"
#include "graphics/CForwardRenderer.h"
#include "graphics/gl/CGraphicsResourceManager.h"
#include "resource/IResourceManager.h"
#include "resource/ResourceManagerFactory.h"
#include "scene/CCamera.h"
#include "scene/CScene.h"
#include "tools/bench/CPassTimer.h"
#include "window/CGlfwInputProvider.h"
#include "window/CGlfwWindow.h"

#include <GLFW/glfw3.h>

#include <cstdio>

namespace
{
constexpr int WindowWidth = 800;
constexpr int WindowHeight = 600;
constexpr const char* ForwardName = "forward";
} // namespace

CBenchHost::CBenchHost() = default;

CBenchHost::~CBenchHost()
{
    // Renderers and scenes first; the resource manager then detaches the GPU resource
    // manager, which goes while the window's context still exists.
    m_current = nullptr;
    m_forward.reset();
    m_deferred.reset();
    m_scenes.clear();
    m_cameras.clear();
    m_resources.reset();
    m_gpuResources.reset();
    m_input.reset();
    m_window.reset();
    glfwTerminate();
}

bool CBenchHost::open(CPassTimer* attachmentWatcher)
{
    m_window = std::make_shared<CGlfwWindow>();
    if (!m_window->init(WindowWidth, WindowHeight, "Halvorn benchmark"))
    {
        std::fprintf(stderr,
                     "halvorn_bench: no OpenGL 4.3 window (run under xvfb-run on a headless machine)\n");
        return false;
    }
    m_input = std::make_shared<CGlfwInputProvider>(m_window->getGlfwWindow());
    m_resources = createResourceManager();
    if (attachmentWatcher != nullptr && !attachmentWatcher->watchAttachments())
    {
        std::fprintf(stderr, "halvorn_bench: cannot hook the framebuffer attachment entry points\n");
        return false;
    }
    if (!init(m_resources.get()))
    {
        std::fprintf(stderr,
                     "halvorn_bench: the renderers failed to initialise (run from the repository root, "
                     "where data/ is)\n");
        return false;
    }
    return true;
}

bool CBenchHost::init(IResourceManager* resources)
{
    if (resources == nullptr)
        return false;
    m_gpuResources = std::make_unique<CGraphicsResourceManager>();
    resources->addResourceListener(m_gpuResources.get());
    m_deferred = std::make_unique<CDeferredRenderer>();
    if (!m_deferred->init(resources))
        return false;
    m_forward = std::make_unique<CForwardRenderer>();
    if (!m_forward->init(resources))
        return false;
    m_current = m_deferred.get();
    return true;
}

void CBenchHost::setRenderer(const std::string& name)
{
    if (name == ForwardName)
        m_current = m_forward.get();
    else
        m_current = m_deferred.get();
}

IScene* CBenchHost::createScene()
{
    m_scenes.push_back(std::make_unique<CScene>(m_gpuResources.get()));
    return m_scenes.back().get();
}

ICamera* CBenchHost::createCamera()
{
    m_cameras.push_back(std::make_unique<CCamera>());
    return m_cameras.back().get();
}

void CBenchHost::draw(IWindow* window)
{
    if (m_current != nullptr && m_activeScene != nullptr && m_activeCamera != nullptr)
        m_current->draw(m_activeScene, m_activeCamera, window, m_gpuResources.get());
}

void CBenchHost::drawFrame()
{
    draw(m_window.get());
}

void CBenchHost::presentFrame()
{
    m_window->swapBuffers();
    glfwPollEvents();
}

IGraphicsResourceManager& CBenchHost::getGpuResources() const
{
    return *m_gpuResources;
}

bool CBenchHost::isForwardCurrent() const
{
    return m_current == m_forward.get();
}
