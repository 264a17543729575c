#pragma once

class CGlfwWindow;
class IGraphicsSystem;

// Runs the action of one of the engine's hot keys (Key::F2, F3, F8, F9, Digit1, Digit2, Digit3)
// and logs it as "hot key <action>", so that a run can be followed in the log and on the
// debug display. True when the key asks for a screenshot of this frame (F12, which logs
// nothing here); any other key does nothing.
bool runHotKey(int key, IGraphicsSystem& graphics, CGlfwWindow& window);
