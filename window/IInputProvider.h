#pragma once

class IInputListener;

// Keyboard and mouse of one window: event listeners, and key state for polling code.
class IInputProvider
{
public:
    virtual ~IInputProvider() = default;
    // Duplicates are allowed; each entry receives every event.
    virtual void addInputListener(IInputListener* listener) = 0;
    // Removes every entry of the listener.
    virtual void removeInputListener(IInputListener* listener) = 0;
    // The key's state at the last event poll (GLFW key code).
    virtual bool isKeyPressed(int key) = 0;
};
