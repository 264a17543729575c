#pragma once

#include "halvorn/window/IGlfwWindowListener.h"
#include "halvorn/window/IInputListener.h"
#include "halvorn/window/KeyTable.h"

#include <memory>
#include <string>
#include <vector>

namespace halvorn
{

class IControllableCamera;
class IInputProvider;
class IWindowEvents;

/// Demo-mode flying: held keys move and turn the camera each frame, the mouse looks
/// around, and the setting keys (run by the engine from getSettingKeys) cycle the camera's
/// rendering settings.
class CFreeFlightCameraController : public IInputListener, public IGlfwWindowListener
{
public:
    CFreeFlightCameraController() = default;
    /// Unregisters from the input provider and the window, which must still exist.
    ~CFreeFlightCameraController() override;
    CFreeFlightCameraController(const CFreeFlightCameraController&) = delete;
    CFreeFlightCameraController& operator=(const CFreeFlightCameraController&) = delete;

    /// The camera the keys and the mouse steer (shared with whoever draws through it).
    void setCamera(std::shared_ptr<IControllableCamera> camera);
    /// Moves the registration from the old provider to the new one (null: none).
    void setInputProvider(IInputProvider* provider);
    /// Registers for size changes, so the camera's aspect ratio follows the window, and
    /// watches the mouse capture so that capturing it again does not jerk the view.
    void setWindow(IWindowEvents* window);
    /// The keys the controller reads while they are held (moving and turning); the demo's
    /// key table shows them with the setting keys.
    std::vector<KeyBinding> getFlightKeys() const;
    /// The keys that cycle and switch the camera's settings, each saying the new state in
    /// words ("fog: linear"); the demo's key table is made of them and the flight keys.
    std::vector<KeyBinding> getSettingKeys();
    /// Takes the next mouse event only as the reference position (for a caller that
    /// moves the cursor, e.g. when capturing the mouse without a window set here).
    void resetMouseReference() { m_hasMouseReference = false; }
    /// For a recorded or replayed run, whose positions come with the cursor's jumps
    /// already taken out (before they were recorded): every position then counts from the
    /// one before, the first from (0, 0), and resizes and capture changes hold none back.
    void setMouseFiltered(bool filtered);

    /// Keyboard movement and turning for one frame; nothing without camera or provider.
    void update(float dt);

    void onKeyEvent(EKeyEventType, int) override {}
    void onMouseMoveEvent(int x, int y) override;
    void onMouseButtonEvent(EMouseButtonEventType type, int button) override;
    /// A zero size (a minimised window) is ignored.
    void onFramebufferResize(int width, int height) override;

private:
    /// The cursor jumps without the user: events only set the reference for a few frames.
    void settleMouse();
    void moveByKeys(float step);
    void turnByKeys(float angle);

    float m_speed = 1.0f;
    std::shared_ptr<IControllableCamera> m_camera;
    IInputProvider* m_inputProvider = nullptr;
    int m_lastMouseX = 0;
    int m_lastMouseY = 0;
    bool m_hasMouseReference = false;
    int m_mouseSettleFrames = 0;
    IWindowEvents* m_window = nullptr;
    bool m_wasMouseCaptured = false;
    bool m_mouseFiltered = false;
};

} // namespace halvorn
