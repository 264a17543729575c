#include "halvorn/scene/CFreeFlightCameraController.h"

#include "halvorn/scene/CameraSettingsText.h"
#include "halvorn/scene/IControllableCamera.h"
#include "halvorn/window/IInputProvider.h"
#include "halvorn/window/IWindowEvents.h"
#include "halvorn/window/Keys.h"

#include <cstdint>
#include <string>

namespace halvorn
{

namespace
{
constexpr float UnitsPerSecond = 2.0f;
constexpr float SpaceBoost = 6.0f;
constexpr float RadiansPerPixel = 0.001f;
constexpr int FogTypeCount = 4;
// Frames after a resize or a change of the mouse capture in which mouse events only
// move the reference. The cursor jumps more than once then (into the window, which the
// X server does, then to its centre, which GLFW does), and the jumps arrive over the
// event polls of this frame and the next.
constexpr int MouseSettleFrames = 3;

// Finished image, G-buffer colour, depth, light buffer, normals, god-ray mask.
EDisplayMode nextDisplayMode(EDisplayMode mode)
{
    switch (mode)
    {
    case EDisplayMode::FinalImage:
        return EDisplayMode::GBufferColour;
    case EDisplayMode::GBufferColour:
        return EDisplayMode::Depth;
    case EDisplayMode::Depth:
        return EDisplayMode::LightBuffer;
    case EDisplayMode::LightBuffer:
        return EDisplayMode::Normals;
    case EDisplayMode::Normals:
        return EDisplayMode::GodRayMask;
    default:
        return EDisplayMode::FinalImage;
    }
}

int nextFogType(int fogType)
{
    return (fogType >= 0 && fogType < FogTypeCount - 1) ? fogType + 1 : 0;
}
} // namespace

CFreeFlightCameraController::~CFreeFlightCameraController()
{
    setInputProvider(nullptr);
    setWindow(nullptr);
}

void CFreeFlightCameraController::setCamera(std::shared_ptr<IControllableCamera> camera)
{
    m_camera = std::move(camera);
}

void CFreeFlightCameraController::setInputProvider(IInputProvider* provider)
{
    if (m_inputProvider)
    {
        m_inputProvider->removeInputListener(this);
    }
    m_inputProvider = provider;
    // Before the first event there is no previous position to measure against.
    m_hasMouseReference = false;
    if (m_inputProvider)
    {
        m_inputProvider->addInputListener(this);
    }
}

void CFreeFlightCameraController::setWindow(IWindowEvents* window)
{
    if (m_window)
    {
        m_window->removeListener(this);
    }
    m_window = window;
    if (m_window)
    {
        m_window->addListener(this);
        m_wasMouseCaptured = m_window->isMouseCaptured();
    }
}

void CFreeFlightCameraController::setMouseFiltered(bool filtered)
{
    m_mouseFiltered = filtered;
    m_mouseSettleFrames = 0;
    m_lastMouseX = 0;
    m_lastMouseY = 0;
    m_hasMouseReference = filtered;
}

void CFreeFlightCameraController::update(float dt)
{
    if (m_mouseSettleFrames > 0)
    {
        --m_mouseSettleFrames;
    }
    if (!m_inputProvider || !m_camera)
    {
        return;
    }
    const float boost = m_inputProvider->isKeyPressed(Key::Space) ? SpaceBoost : 1.0f;
    moveByKeys(UnitsPerSecond * dt * m_speed * boost);
    turnByKeys(m_speed * dt);
}

void CFreeFlightCameraController::moveByKeys(float step)
{
    IInputProvider& keys = *m_inputProvider;
    if (keys.isKeyPressed(Key::W))
    {
        m_camera->moveForward(step);
    }
    if (keys.isKeyPressed(Key::S))
    {
        m_camera->moveForward(-step);
    }
    if (keys.isKeyPressed(Key::A))
    {
        m_camera->moveLeft(step);
    }
    if (keys.isKeyPressed(Key::D))
    {
        m_camera->moveLeft(-step);
    }
    if (keys.isKeyPressed(Key::Q))
    {
        m_camera->moveUp(-step);
    }
    if (keys.isKeyPressed(Key::E))
    {
        m_camera->moveUp(step);
    }
}

void CFreeFlightCameraController::turnByKeys(float angle)
{
    IInputProvider& keys = *m_inputProvider;
    if (keys.isKeyPressed(Key::Up))
    {
        m_camera->pitch(-angle);
    }
    if (keys.isKeyPressed(Key::Down))
    {
        m_camera->pitch(angle);
    }
    if (keys.isKeyPressed(Key::Right))
    {
        m_camera->yaw(-angle);
    }
    if (keys.isKeyPressed(Key::Left))
    {
        m_camera->yaw(angle);
    }
}

void CFreeFlightCameraController::onKeyEvent(EKeyEventType type, int key)
{
    if (type != EKeyEventType::Pressed || !m_camera)
    {
        return;
    }
    CameraSettings& settings = m_camera->getSettings();
    const auto onOff = [](bool on) { return on ? "on" : "off"; };
    std::string change;
    switch (key)
    {
    case Key::T:
        settings.fogType = nextFogType(settings.fogType);
        change = std::string("fog: ") + fogTypeName(settings.fogType);
        break;
    case Key::R:
        settings.displayMode = nextDisplayMode(settings.displayMode);
        change = std::string("display: ") + displayModeName(settings.displayMode);
        break;
    case Key::I:
        settings.depthOfField = !settings.depthOfField;
        change = std::string("depth of field: ") + onOff(settings.depthOfField);
        break;
    case Key::U:
        settings.fxaa = !settings.fxaa;
        change = std::string("anti-aliasing: ") + onOff(settings.fxaa);
        break;
    case Key::P:
        settings.godRays = !settings.godRays;
        change = std::string("god rays: ") + onOff(settings.godRays);
        break;
    default:
        return;
    }
    if (m_announcer)
    {
        m_announcer(change);
    }
}

void CFreeFlightCameraController::onMouseMoveEvent(int x, int y)
{
    // Capturing or freeing the mouse puts the cursor somewhere new.
    const bool captured = m_window && m_window->isMouseCaptured();
    if (captured != m_wasMouseCaptured && !m_mouseFiltered)
    {
        settleMouse();
    }
    m_wasMouseCaptured = captured;

    if (m_hasMouseReference && m_mouseSettleFrames == 0 && m_camera)
    {
        // Captured positions run to the ends of int: their difference needs a wider type.
        const auto dx = static_cast<std::int64_t>(m_lastMouseX) - x;
        const auto dy = static_cast<std::int64_t>(y) - m_lastMouseY;
        m_camera->pitch(static_cast<float>(dy) * m_speed * RadiansPerPixel);
        m_camera->yaw(static_cast<float>(dx) * m_speed * RadiansPerPixel);
    }
    m_lastMouseX = x;
    m_lastMouseY = y;
    m_hasMouseReference = true;
}

void CFreeFlightCameraController::settleMouse()
{
    m_hasMouseReference = false;
    m_mouseSettleFrames = MouseSettleFrames;
}

void CFreeFlightCameraController::onMouseButtonEvent(EMouseButtonEventType, int) {}

void CFreeFlightCameraController::onFramebufferResize(int width, int height)
{
    // A resize moves a captured cursor into the window and then to its new centre.
    if (!m_mouseFiltered)
    {
        settleMouse();
    }
    if (!m_camera || width <= 0 || height <= 0)
    {
        return;
    }
    m_camera->setProjection(m_camera->getFieldOfView(),
                            static_cast<float>(width) / static_cast<float>(height), m_camera->getNearPlane(),
                            m_camera->getFarPlane());
}

} // namespace halvorn
