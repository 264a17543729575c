/*
 * Steers a shared camera from two sides: update polls the held keys once per frame, while mouse
 * and resize events arrive through the listener interfaces. Mouse turning works on differences
 * between successive positions, so the code keeps a reference position, a flag saying whether it
 * counts, and a countdown of frames in which movement is absorbed. update runs that countdown, so
 * it has to be called each frame for the mouse to take effect again after a resize or capture
 * change. Input provider and window are raw pointers that hold this object as a listener until
 * they are replaced or it is destroyed.
 */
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
// At speed 1, a mouse move of 100 pixels turns the view by 0.1 radians.
constexpr float RadiansPerPixel = 0.001f;
// Frames after a resize or a change of the mouse capture in which mouse events only
// move the reference. The cursor jumps more than once then (into the window, which the
// X server does, then to its centre, which GLFW does), and the jumps arrive over the
// event polls of this frame and the next.
constexpr int MouseSettleFrames = 3;

} // namespace

CFreeFlightCameraController::~CFreeFlightCameraController()
{
    // Passing null only unregisters, so neither source is left holding a pointer to a destroyed
    // listener.
    setInputProvider(nullptr);
    setWindow(nullptr);
}

void CFreeFlightCameraController::setCamera(std::shared_ptr<IControllableCamera> camera)
{
    m_camera = std::move(camera);
}

void CFreeFlightCameraController::setInputProvider(IInputProvider* provider)
{
    // Leaving the old provider before joining the new one also makes setting the same provider
    // twice harmless: it is removed and added again, not registered twice.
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
        // Starts from the window's present state, so the first mouse event is not mistaken for a
        // capture change.
        m_wasMouseCaptured = m_window->isMouseCaptured();
    }
}

void CFreeFlightCameraController::setMouseFiltered(bool filtered)
{
    m_mouseFiltered = filtered;
    m_mouseSettleFrames = 0;
    m_lastMouseX = 0;
    m_lastMouseY = 0;
    // When filtering starts, the zeros above are a real reference and a first event at (5, 0)
    // already turns the view by 5 pixels. When it ends, the next event only sets the reference.
    m_hasMouseReference = filtered;
}

void CFreeFlightCameraController::update(float dt)
{
    // Counted down before the early return, so the wait runs out even while no camera or provider
    // is set.
    if (m_mouseSettleFrames > 0)
    {
        --m_mouseSettleFrames;
    }
    if (!m_inputProvider || !m_camera)
    {
        return;
    }
    const float boost = m_inputProvider->isKeyPressed(Key::Space) ? SpaceBoost : 1.0f;
    // With dt 0.5, speed 1 and Space held, the step is 2 * 0.5 * 1 * 6 = 6 units. Space does not
    // affect turning, which stays at one radian per second for speed 1.
    moveByKeys(UnitsPerSecond * dt * m_speed * boost);
    turnByKeys(m_speed * dt);
}

void CFreeFlightCameraController::moveByKeys(float step)
{
    // update has already checked the provider and the camera, so neither is tested here. The keys
    // are independent: opposite ones cancel out, and W with A adds two full steps.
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
        // Positive pitch looks down, hence the minus for the Up key; likewise positive yaw turns
        // left, so Right is negated.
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

std::vector<KeyBinding> CFreeFlightCameraController::getFlightKeys() const
{
    return {{Key::W, "W S", "fly forward, back", EKeyTrigger::ReadByState, {}},
            {Key::A, "A D", "fly left, right", EKeyTrigger::ReadByState, {}},
            {Key::Q, "Q E", "fly down, up", EKeyTrigger::ReadByState, {}},
            {Key::Space, "Space", "held: fly six times faster", EKeyTrigger::ReadByState, {}},
            {Key::Up, "arrows", "look around, as the mouse does", EKeyTrigger::ReadByState, {}}};
}

std::vector<KeyBinding> CFreeFlightCameraController::getSettingKeys()
{
    // Each changes the camera's settings and says so; nothing without a camera.
    const auto change = [this](auto edit)
    {
        // The action captures this and looks up m_camera when it runs, so it follows a later
        // setCamera but must not be run after the controller is gone.
        return [this, edit]() -> KeyOutcome
        {
            if (!m_camera)
            {
                return {};
            }
            const std::string words = edit(m_camera->getSettings());
            // edit changes the settings in place and returns the words for the new state, which
            // fill both fields of the outcome.
            return {words, words};
        };
    };
    const auto onOff = [](bool on) { return on ? "on" : "off"; };
    return {
        {Key::T, "T", "fog: none, linear, exponential, exponential squared", EKeyTrigger::Press,
         change([](CameraSettings& settings)
                { return std::string("fog: ") + fogTypeName(settings.fogType = nextFogType(settings.fogType)); })},
        {Key::R, "R", "display: image, colour, depth, light, normals, rays",
         EKeyTrigger::Press,
         change(
             [](CameraSettings& settings)
             {
                 settings.displayMode = nextDisplayMode(settings.displayMode);
                 return std::string("display: ") + displayModeName(settings.displayMode);
             })},
        {Key::I, "I", "depth of field on or off", EKeyTrigger::Press,
         change([onOff](CameraSettings& settings)
                { return std::string("depth of field: ") + onOff(settings.depthOfField = !settings.depthOfField); })},
        {Key::U, "U", "anti-aliasing on or off", EKeyTrigger::Press,
         change([onOff](CameraSettings& settings)
                { return std::string("anti-aliasing: ") + onOff(settings.fxaa = !settings.fxaa); })},
        {Key::P, "P", "god rays on or off", EKeyTrigger::Press,
         change([onOff](CameraSettings& settings)
                { return std::string("god rays: ") + onOff(settings.godRays = !settings.godRays); })},
    };
}

void CFreeFlightCameraController::onMouseMoveEvent(int x, int y)
{
    // Capturing or freeing the mouse puts the cursor somewhere new.
    const bool captured = m_window && m_window->isMouseCaptured();
    // Compared on each event rather than by notification, so a change is noticed at the first
    // mouse event after it, before that event could turn the camera.
    if (captured != m_wasMouseCaptured && !m_mouseFiltered)
    {
        settleMouse();
    }
    m_wasMouseCaptured = captured;

    if (m_hasMouseReference && m_mouseSettleFrames == 0 && m_camera)
    {
        // Captured positions run to the ends of int: their difference needs a wider type.
        const auto dx = static_cast<std::int64_t>(m_lastMouseX) - x;
        // The two differences are taken in opposite order to suit the camera's signs: moving right
        // makes dx negative and turns right, moving down makes dy positive and looks down.
        const auto dy = static_cast<std::int64_t>(y) - m_lastMouseY;
        m_camera->pitch(static_cast<float>(dy) * m_speed * RadiansPerPixel);
        m_camera->yaw(static_cast<float>(dx) * m_speed * RadiansPerPixel);
    }
    // Stored even when the camera was not turned, so the jumps during the settling frames move the
    // reference along and never show up as one large turn.
    m_lastMouseX = x;
    m_lastMouseY = y;
    m_hasMouseReference = true;
}

void CFreeFlightCameraController::settleMouse()
{
    m_hasMouseReference = false;
    // Three calls of update bring this to 0; mouse events before the third still only move the
    // reference.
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
    // The height is a divisor below, so zero must not get through; the mouse has been settled by
    // then regardless of the size.
    if (!m_camera || width <= 0 || height <= 0)
    {
        return;
    }
    // Only the aspect ratio changes, for example to about 1.78 for 1280 by 720; field of view and
    // planes are passed back as they were.
    m_camera->setProjection(m_camera->getFieldOfView(),
                            static_cast<float>(width) / static_cast<float>(height), m_camera->getNearPlane(),
                            m_camera->getFarPlane());
}

} // namespace halvorn
