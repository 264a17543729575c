#pragma once

#include <string>

namespace halvorn
{

class IGraphicsSystem;
class IInputProvider;
class IResourceManager;

/// One screen or mode of the program; exactly one is active at a time.
class IGameState
{
public:
    virtual ~IGameState() = default;
    /// Called once before the first frame; the services outlive the state.
    virtual bool init(IGraphicsSystem* graphics, IInputProvider* input, IResourceManager* resources) = 0;
    /// Called every time the state becomes the active one.
    virtual void onEnter() = 0;
    /// One frame of dt seconds; false once the state has finished.
    virtual bool update(float dt) = 0;
    /// Called when another state becomes the active one, or the run ends.
    virtual void onLeave() = 0;
    /// The name of the state to activate after this one has finished.
    virtual const std::string& getNextState() = 0;
};

} // namespace halvorn
