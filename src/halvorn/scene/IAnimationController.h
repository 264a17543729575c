#pragma once

namespace halvorn
{

/// Moves part of a scene on its own, through the scene's per-index accessors. Owned
/// and advanced once per frame by the game state that loaded the scene.
class IAnimationController
{
public:
    virtual ~IAnimationController() = default;
    /// Advances by dt seconds and writes the result into the scene.
    virtual void update(float dt) = 0;
};

} // namespace halvorn
