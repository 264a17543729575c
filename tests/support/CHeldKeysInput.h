#pragma once

#include "halvorn/window/IInputProvider.h"

#include <algorithm>
#include <set>
#include <vector>

namespace halvorn
{

// Keys held down as a test says. Listeners are kept as a real provider keeps them, but
// no event reaches them: a test that wants one calls the listener itself.
class CHeldKeysInput : public IInputProvider
{
public:
    void addInputListener(IInputListener* listener) override { m_listeners.push_back(listener); }
    void removeInputListener(IInputListener* listener) override
    {
        m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
    }
    bool isKeyPressed(int key) override { return m_held.count(key) != 0; }
    bool wasKeyPressed(int key) override { return m_newlyPressed.count(key) != 0; }

    // A press counts as new until the test calls nextFrame.
    void press(int key)
    {
        m_held.insert(key);
        m_newlyPressed.insert(key);
    }
    void release(int key) { m_held.erase(key); }
    void releaseAll() { m_held.clear(); }
    void nextFrame() { m_newlyPressed.clear(); }

    std::set<int> m_held;
    std::set<int> m_newlyPressed;
    std::vector<IInputListener*> m_listeners;
};

} // namespace halvorn
