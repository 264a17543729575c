#pragma once

#include <memory>
#include <string>
#include <unordered_map>

namespace halvorn
{

class IGameState;
class IGraphicsSystem;
class IInputProvider;
class IResourceManager;

// The registry of named game states and the switch between them.
class CGameSystem
{
public:
    CGameSystem();
    ~CGameSystem();
    CGameSystem(const CGameSystem&) = delete;
    CGameSystem& operator=(const CGameSystem&) = delete;

    // Stores the state under the name, destroying one registered earlier under it.
    bool addState(const std::string& name, std::unique_ptr<IGameState> state);
    // Initialises every state and enters the named one; false when an init fails or
    // no state has that name (then nothing is entered).
    bool start(const std::string& name, IGraphicsSystem* graphics, IInputProvider* input,
               IResourceManager* resources);
    // Runs the active state; when it finishes, leaves it and enters the state it names.
    // False when there is no active state or the named one does not exist.
    bool update(float dt);

private:
    IGameState* find(const std::string& name) const;

    std::unordered_map<std::string, std::unique_ptr<IGameState>> m_states;
    IGameState* m_current = nullptr;
};

} // namespace halvorn
