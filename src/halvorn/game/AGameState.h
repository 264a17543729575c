#pragma once

#include "halvorn/game/IGameState.h"

#include <list>
#include <memory>
#include <string>

namespace halvorn
{

class CGameObject;

/// Base of the states that run game objects: owns the object list and runs the object
/// pass over it every frame.
class AGameState : public IGameState
{
public:
    AGameState();
    ~AGameState() override;
    AGameState(const AGameState&) = delete;
    AGameState& operator=(const AGameState&) = delete;

    bool init(IGraphicsSystem* graphics, IInputProvider* input, IResourceManager* resources) override;
    void onEnter() override;
    /// The object pass; false once finish has been called.
    bool update(float dt) override;
    /// Leaves the objects as they are: a state entered again goes on with them.
    void onLeave() override;
    const std::string& getNextState() override;

    /// The state owns the object from now on; objects added during the pass are
    /// visited in the same pass.
    void addGameObject(std::unique_ptr<CGameObject> object);
    /// The next update reports the state finished, naming nextState.
    void finish(const std::string& nextState);

    /// Whether finish has been called since the state was made or cleared.
    bool isFinished() const { return m_finished; }
    /// The objects the state owns now.
    std::size_t getGameObjectCount() const { return m_gameObjects.size(); }

protected:
    /// Deletes every game object and forgets a finish: the state is as constructed.
    void clearGameObjects();

private:
    bool m_finished = false;
    std::string m_nextState = "exit";
    /// A list, so that appending during the pass keeps every iterator valid.
    std::list<std::unique_ptr<CGameObject>> m_gameObjects;
};

} // namespace halvorn
