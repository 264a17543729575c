#pragma once

#include "halvorn/scene/AnimationTarget.h"
#include "halvorn/scene/IAnimationController.h"

#include <glm/vec3.hpp>

namespace halvorn
{

class IScene;

// Spins a scene object in its own frame; point lights have no orientation, so on
// them it does nothing.
class CRotationController : public IAnimationController
{
public:
    // Angular velocity in radians per second about X, Y and Z.
    CRotationController(int targetIndex, AnimationTarget kind, IScene* scene,
                        const glm::vec3& angularVelocity);

    void update(float dt) override;

private:
    int m_targetIndex;
    AnimationTarget m_kind;
    IScene* m_scene;
    glm::vec3 m_angularVelocity;
};

} // namespace halvorn
