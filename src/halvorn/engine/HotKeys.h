#pragma once

#include <string>

namespace halvorn
{

class CGlfwWindow;
class IGraphicsSystem;

// What a hot key did, for its caller to show.
struct HotKeyResult
{
    // F12: save this frame.
    bool screenshot = false;
    // The switch's new state in words ("wireframe: on"), for a moment on screen; empty
    // for keys that need none (F12, and H, whose card is what it shows).
    std::string notice;
};

// Runs the action of one of the engine's hot keys (Key::F2, F3, F8, F9, H, Digit1, Digit2,
// Digit3, F12) and logs it as "hot key <action>" ("hot key F3: wireframe on"), so that a
// run can be followed in the log and on the debug display. F12 logs nothing here; any
// other key does nothing.
HotKeyResult runHotKey(int key, IGraphicsSystem& graphics, CGlfwWindow& window);

} // namespace halvorn
