/*
 * Loads one world into a scene of its own and refits its camera to the window on activation and on
 * every animated frame. init has to come first: it stores the services, builds the camera and lets
 * the loader fill the scene and the animation list. activate then hands the camera and scene to
 * the graphics system, and animate advances the loaded animations.
 */
#include "halvorn/game/CScreenView.h"

#include "halvorn/game/WindowAspect.h"
#include "halvorn/graphics/IGraphicsSystem.h"
#include "halvorn/scene/CFirstPersonCamera.h"
#include "halvorn/scene/CSceneLoader.h"
#include "halvorn/scene/CameraLens.h"
#include "halvorn/scene/IAnimationController.h"

namespace halvorn
{

namespace
{
// Taken as radians, as every camera angle is.
} // namespace

CScreenView::CScreenView(std::string sceneFile, IWindow* window)
    : m_sceneFile(std::move(sceneFile)), m_window(window)
{
}

CScreenView::~CScreenView() = default;

bool CScreenView::init(IGraphicsSystem* graphics, IResourceManager* resources,
                       const glm::vec3& cameraPosition)
{
    m_graphics = graphics;
    m_resources = resources;
    // Built before the graphics check, so getCamera still returns a camera when init fails further
    // down.
    m_camera = std::make_shared<CFirstPersonCamera>(cameraPosition, glm::vec3(0.0f),
                                                    glm::vec3(0.0f, 1.0f, 0.0f), LensFieldOfView,
                                                    windowAspect(m_window), LensNearPlane, LensFarPlane);
    if (m_graphics == nullptr)
    {
        return false;
    }
    m_scene = m_graphics->createScene();
    if (m_scene == nullptr)
    {
        return false;
    }
    CSceneLoader loader(m_resources);
    return loader.load(m_sceneFile, m_scene, m_animations);
}

void CScreenView::activate()
{
    fitToWindow();
    if (m_graphics != nullptr)
    {
        m_graphics->setActiveCamera(m_camera.get());
        m_graphics->setActiveScene(m_scene);
    }
}

void CScreenView::animate(float dt)
{
    for (const auto& animation : m_animations)
    {
        animation->update(dt);
    }
    fitToWindow();
}

void CScreenView::fitToWindow()
{
    // Null until init has run; fitting the view before that changes nothing.
    if (m_camera)
    {
        m_camera->setProjection(LensFieldOfView, windowAspect(m_window), LensNearPlane, LensFarPlane);
    }
}

} // namespace halvorn
