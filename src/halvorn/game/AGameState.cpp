/*
 * Updates the owned objects in list order and reports through update's result whether the state
 * goes on.
 */
#include "halvorn/game/AGameState.h"

#include "halvorn/game/CGameObject.h"

namespace halvorn
{

AGameState::AGameState() = default;

AGameState::~AGameState() = default;

bool AGameState::init(IGraphicsSystem* /*graphics*/, IInputProvider* /*input*/,
                      IResourceManager* /*resources*/)
{
    return true;
}

void AGameState::onEnter() {}

bool AGameState::update(float dt)
{
    for (auto it = m_gameObjects.begin(); it != m_gameObjects.end();)
    {
        (*it)->update(dt);
        // Tested after the object's own update, so one removed during that call is deleted in this
        // pass; one that a later object removes stays listed until the next pass, which updates it
        // once more.
        if ((*it)->isRemoved())
        {
            it = m_gameObjects.erase(it);
        }
        else
        {
            ++it;
        }
    }
    // A finish called during the pass does not cut it short: the remaining objects are still
    // updated, and false is returned in the same frame.
    return !m_finished;
}

void AGameState::onLeave() {}

const std::string& AGameState::getNextState()
{
    return m_nextState;
}

void AGameState::addGameObject(std::unique_ptr<CGameObject> object)
{
    if (object)
    {
        m_gameObjects.push_back(std::move(object));
    }
}

void AGameState::clearGameObjects()
{
    m_gameObjects.clear();
    m_finished = false;
    m_nextState = "exit";
}

void AGameState::finish(const std::string& nextState)
{
    m_finished = true;
    m_nextState = nextState;
}

} // namespace halvorn
