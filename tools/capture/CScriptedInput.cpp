/*
 * Plays a fixed script of held keys as if it were live input. Each advanceTo works out the held
 * keys for the given time, compares them with the previous set and tells the listeners the
 * differences, while the two queries answer from the sets it left behind.
 */
#include "tools/capture/CScriptedInput.h"

#include "halvorn/window/IInputListener.h"

#include <algorithm>

namespace halvorn
{

CScriptedInput::CScriptedInput(std::vector<HeldKey> script) : m_script(std::move(script)) {}

void CScriptedInput::addInputListener(IInputListener* listener)
{
    m_listeners.push_back(listener);
}

void CScriptedInput::removeInputListener(IInputListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

bool CScriptedInput::isKeyPressed(int key)
{
    return m_held.count(key) != 0;
}

bool CScriptedInput::wasKeyPressed(int key)
{
    // Stays true until the next advanceTo, however often it is asked.
    return m_newlyPressed.count(key) != 0;
}

void CScriptedInput::advanceTo(float time)
{
    std::set<int> held;
    for (const HeldKey& entry : m_script)
    {
        // The end is exclusive, so back-to-back entries for one key join without a release.
        if (entry.from <= time && time < entry.to)
        {
            held.insert(entry.key);
        }
    }
    std::vector<std::pair<EKeyEventType, int>> changes;
    m_newlyPressed.clear();
    for (const int key : m_held)
    {
        if (held.count(key) == 0)
        {
            changes.emplace_back(EKeyEventType::Released, key);
        }
    }
    for (const int key : held)
    {
        if (m_held.count(key) == 0)
        {
            changes.emplace_back(EKeyEventType::Pressed, key);
            m_newlyPressed.insert(key);
        }
    }
    // Stored before anyone is told, so a listener that asks isKeyPressed sees the new state.
    m_held = std::move(held);
    // A listener may leave while it is told: tell a copy.
    const std::vector<IInputListener*> listeners = m_listeners;
    for (const auto& change : changes)
    {
        for (IInputListener* listener : listeners)
        {
            listener->onKeyEvent(change.first, change.second);
        }
    }
}

} // namespace halvorn
