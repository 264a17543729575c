#include "engine/HotKeys.h"

#include "base/Log.h"
#include "graphics/IGraphicsSystem.h"
#include "window/CGlfwWindow.h"

#include <GLFW/glfw3.h>

#include <string>

namespace
{
const char* onOff(bool on)
{
    return on ? " on" : " off";
}
} // namespace

bool runHotKey(int key, IGraphicsSystem& graphics, CGlfwWindow& window)
{
    std::string action;
    switch (key)
    {
    case GLFW_KEY_F2:
        action = std::string("F2: debug info") + onOff(graphics.toggleDebugInfo());
        break;
    case GLFW_KEY_F3:
        graphics.toggleWireframe();
        action = "F3: wireframe toggled";
        break;
    case GLFW_KEY_F8:
        action = std::string("F8: frustum culling") + onOff(graphics.toggleFrustumCulling());
        break;
    case GLFW_KEY_F9:
        action = std::string("F9: overlay blending") + onOff(graphics.toggleOverlayBlending());
        break;
    case GLFW_KEY_2:
        graphics.setRenderer("deferred");
        action = "2: deferred renderer";
        break;
    case GLFW_KEY_3:
        graphics.setRenderer("forward");
        action = "3: forward renderer";
        break;
    case GLFW_KEY_1:
        window.toggleMouseCapture();
        action = std::string("1: mouse capture") + onOff(window.isMouseCaptured());
        break;
    case GLFW_KEY_F12:
        return true;
    default:
        return false;
    }
    logMessage("engine", "hot key " + action, ELogLevel::Info);
    return false;
}
