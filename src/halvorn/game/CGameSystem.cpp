#include "halvorn/game/CGameSystem.h"

#include "halvorn/base/StopSignals.h"

#include "halvorn/game/IGameState.h"

namespace halvorn
{

CGameSystem::CGameSystem() = default;

CGameSystem::~CGameSystem() = default;

bool CGameSystem::addState(const std::string& name, std::unique_ptr<IGameState> state)
{
    // The replaced state may be the active one; never keep a pointer to a dead state.
    auto& slot = m_states[name];
    if (slot.get() == m_current)
    {
        m_current = nullptr;
    }
    slot = std::move(state);
    return true;
}

bool CGameSystem::start(const std::string& name, IGraphicsSystem* graphics, IInputProvider* input,
                        IResourceManager* resources)
{
    IGameState* first = find(name);
    if (first == nullptr)
    {
        return false;
    }
    for (auto& entry : m_states)
    {
        // Each state loads a world; a stop signal meanwhile ends the start before the next.
        if (isStopRequested())
        {
            return false;
        }
        if (entry.second && !entry.second->init(graphics, input, resources))
        {
            return false;
        }
    }
    m_current = first;
    m_current->onEnter();
    return true;
}

bool CGameSystem::update(float dt)
{
    if (m_current == nullptr)
    {
        return false;
    }
    if (m_current->update(dt))
    {
        return true;
    }
    m_current->onLeave();
    IGameState* next = find(m_current->getNextState());
    if (next == nullptr)
    {
        return false;
    }
    m_current = next;
    m_current->onEnter();
    return true;
}

IGameState* CGameSystem::find(const std::string& name) const
{
    const auto found = m_states.find(name);
    return found == m_states.end() || !found->second ? nullptr : found->second.get();
}

} // namespace halvorn
