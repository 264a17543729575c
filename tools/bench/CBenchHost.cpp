/*
 * Gives the benchmark a window and the engine's services, and passes its calls on to them. After a
 * successful open, a run sets scene, camera, renderer and quality, then alternates drawFrame and
 * presentFrame. Most methods dereference the services without a check, so they may be called only
 * once open has returned true.
 */
#include "tools/bench/CBenchHost.h"

#include "halvorn/graphics/CGraphicsSystem.h"
#include "halvorn/resource/CResourceManager.h"
#include "halvorn/window/CGlfwInputProvider.h"
#include "halvorn/window/CGlfwWindow.h"
#include "tools/bench/CGpuMemoryCensus.h"

#include <GLFW/glfw3.h>

#include <cstdio>

namespace halvorn
{

bool CBenchHost::open(int samples, int width, int height, CGpuMemoryCensus* census)
{
    if (!m_services.openWindow(width, height, "Halvorn benchmark", true, samples))
    {
        std::fprintf(stderr,
                     "halvorn_bench: no OpenGL 4.3 window (run under xvfb-run on a headless machine)\n");
        return false;
    }
    // The hook has to be in place before createServices, since the renderers make their texture
    // views there and the census would miss them. It comes after the window, which brings the GL
    // context.
    if (census != nullptr && !census->watchViews())
    {
        std::fprintf(stderr, "halvorn_bench: cannot hook glTextureView\n");
        return false;
    }
    if (!m_services.createServices("deferred"))
    {
        std::fprintf(stderr,
                     "halvorn_bench: the renderers failed to initialise (run from the repository root, "
                     "where data/ is)\n");
        return false;
    }
    return true;
}

IGraphicsSystem* CBenchHost::getGraphics() const
{
    return m_services.getGraphicsSystem().get();
}

CGraphicsSystem& CBenchHost::getGraphicsSystem() const
{
    return *m_services.getGraphicsSystem();
}

IScene* CBenchHost::createScene()
{
    return m_services.getGraphicsSystem()->createScene();
}

void CBenchHost::setActiveScene(IScene* scene)
{
    m_services.getGraphicsSystem()->setActiveScene(scene);
}

void CBenchHost::setActiveCamera(ICamera* camera)
{
    m_services.getGraphicsSystem()->setActiveCamera(camera);
}

void CBenchHost::setRenderer(const std::string& name)
{
    m_services.getGraphicsSystem()->setRenderer(name);
}

void CBenchHost::setQuality(const std::string& quality, int targetFps)
{
    // High remains in force if parseQualityMode leaves the mode untouched; its result is not
    // looked at here.
    EQualityMode mode = EQualityMode::High;
    parseQualityMode(quality, mode);
    CGraphicsSystem& graphics = *m_services.getGraphicsSystem();
    graphics.setTargetFps(targetFps);
    graphics.setQualityMode(mode);
}

const CQualityGovernor& CBenchHost::getQualityGovernor() const
{
    return m_services.getGraphicsSystem()->getQualityGovernor();
}

// Kept apart from presentFrame so that a measurement can stop its clock between drawing and the
// buffer swap.
void CBenchHost::drawFrame()
{
    m_services.getGraphicsSystem()->draw(m_services.getWindow().get());
}

void CBenchHost::presentFrame()
{
    m_services.getWindow()->swapBuffers();
    // Polling each frame keeps the window answering the X server and delivers input and resizes
    // before the next draw.
    glfwPollEvents();
}

IResourceManager& CBenchHost::getResources() const
{
    return *m_services.getResourceManager();
}

// The reference belongs to the graphics system and is not to be kept beyond the host's life.
IGraphicsResourceManager& CBenchHost::getGpuResources() const
{
    return *m_services.getGraphicsSystem()->getGraphicsResourceManager();
}

const CDeferredRenderer& CBenchHost::getDeferredRenderer() const
{
    return *m_services.getGraphicsSystem()->getDeferredRenderer();
}

const CForwardRenderer& CBenchHost::getForwardRenderer() const
{
    return *m_services.getGraphicsSystem()->getForwardRenderer();
}

IScene* CBenchHost::getActiveScene() const
{
    return m_services.getGraphicsSystem()->getActiveScene();
}

ICamera* CBenchHost::getActiveCamera() const
{
    return m_services.getGraphicsSystem()->getActiveCamera();
}

} // namespace halvorn
