#pragma once

namespace halvorn
{

class IInputListener;

/// Keyboard and mouse of one window: event listeners, and key state for polling code.
class IInputProvider
{
public:
    virtual ~IInputProvider() = default;
    /// Duplicates are allowed; each entry receives every event.
    virtual void addInputListener(IInputListener* listener) = 0;
    /// Removes every entry of the listener.
    virtual void removeInputListener(IInputListener* listener) = 0;
    /// True when the key (GLFW key code) was down at the last event poll, or went down
    /// during it: a tap pressed and released between two frames counts as pressed for
    /// the one frame after it. For keys that are held (movement, fire).
    virtual bool isKeyPressed(int key) = 0;
    /// True when a press of the key began during the last event poll: once per press,
    /// however long the key is held. For keys that toggle something.
    virtual bool wasKeyPressed(int key) = 0;
};

} // namespace halvorn
