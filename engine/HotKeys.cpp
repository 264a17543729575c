/*
 * Maps a key that has just fired to a graphics or window action and logs the outcome.
 * CEngine::pollHotKeys calls it before the frame is drawn, so a change shows in that same frame.
 */
#include "engine/HotKeys.h"

#include "base/Log.h"
#include "graphics/IGraphicsSystem.h"
#include "window/CGlfwWindow.h"
#include "window/Keys.h"

#include <string>

namespace
{
const char* onOff(bool on)
{
    return on ? " on" : " off";
}
} // namespace

// The result only requests a screenshot; CEngine::drawFrame takes it after drawing. Cases that
// break reach the shared log line at the end.
bool runHotKey(int key, IGraphicsSystem& graphics, CGlfwWindow& window)
{
    std::string action;
    switch (key)
    {
    case Key::F2:
        action = std::string("F2: debug info") + onOff(graphics.toggleDebugInfo());
        break;
    case Key::F3:
        graphics.toggleWireframe();
        action = "F3: wireframe toggled";
        break;
    case Key::F8:
        action = std::string("F8: frustum culling") + onOff(graphics.toggleFrustumCulling());
        break;
    case Key::F9:
        action = std::string("F9: overlay blending") + onOff(graphics.toggleOverlayBlending());
        break;
    case Key::Digit2:
        graphics.setRenderer("deferred");
        action = "2: deferred renderer";
        break;
    case Key::Digit3:
        graphics.setRenderer("forward");
        action = "3: forward renderer";
        break;
    case Key::Digit1:
        // Toggled first, then queried, so that the log reports the new state.
        window.toggleMouseCapture();
        action = std::string("1: mouse capture") + onOff(window.isMouseCaptured());
        break;
    // Returns directly, skipping the log line, as action is still empty.
    case Key::F12:
        return true;
    default:
        return false;
    }
    logMessage("engine", "hot key " + action, ELogLevel::Info);
    return false;
}
