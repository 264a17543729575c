#include "halvorn/engine/HotKeys.h"

#include "halvorn/base/Log.h"
#include "halvorn/graphics/IGraphicsSystem.h"
#include "halvorn/window/CGlfwWindow.h"
#include "halvorn/window/Keys.h"

#include <string>

namespace halvorn
{

namespace
{
const char* onOff(bool on)
{
    return on ? "on" : "off";
}
} // namespace

HotKeyResult runHotKey(int key, IGraphicsSystem& graphics, CGlfwWindow& window)
{
    HotKeyResult result;
    std::string action;
    switch (key)
    {
    case Key::F2:
    {
        const bool on = graphics.toggleDebugInfo();
        action = std::string("F2: debug info ") + onOff(on);
        result.notice = std::string("debug display: ") + onOff(on);
        break;
    }
    case Key::F3:
    {
        const bool on = graphics.toggleWireframe();
        action = std::string("F3: wireframe ") + onOff(on);
        result.notice = on ? "wireframe: on (forward renderer)" : "wireframe: off (deferred renderer)";
        break;
    }
    case Key::F8:
    {
        const bool on = graphics.toggleFrustumCulling();
        action = std::string("F8: frustum culling ") + onOff(on);
        result.notice = std::string("frustum culling: ") + onOff(on);
        break;
    }
    case Key::F9:
    {
        const bool on = graphics.toggleOverlayBlending();
        action = std::string("F9: overlay blending ") + onOff(on);
        result.notice = on ? "debug panels: blended" : "debug panels: opaque";
        break;
    }
    case Key::H:
        action = std::string("H: help card ") + onOff(graphics.toggleHelpCard());
        break;
    case Key::Digit2:
        graphics.setRenderer("deferred");
        action = "2: deferred renderer";
        result.notice = "renderer: deferred";
        break;
    case Key::Digit3:
        graphics.setRenderer("forward");
        action = "3: forward renderer";
        result.notice = "renderer: forward";
        break;
    case Key::Digit1:
        window.toggleMouseCapture();
        action = std::string("1: mouse capture ") + onOff(window.isMouseCaptured());
        result.notice = window.isMouseCaptured() ? "mouse: captured" : "mouse: free";
        break;
    case Key::F12:
        result.screenshot = true;
        return result;
    default:
        return result;
    }
    logMessage("engine", "hot key " + action, ELogLevel::Info);
    return result;
}

} // namespace halvorn
