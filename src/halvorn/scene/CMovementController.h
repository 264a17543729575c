#pragma once

#include "halvorn/scene/AnimationTarget.h"
#include "halvorn/scene/IAnimationController.h"

#include <glm/vec3.hpp>

namespace halvorn
{

class IScene;

// Slides the target at one unit per second along the direction for as long as the
// direction is long, then back, over and over. A zero direction stands still.
class CMovementController : public IAnimationController
{
public:
    CMovementController(int targetIndex, AnimationTarget kind, IScene* scene, const glm::vec3& direction);

    void update(float dt) override;

private:
    int m_targetIndex;
    AnimationTarget m_kind;
    IScene* m_scene;
    glm::vec3 m_direction;
    float m_cycleLength;
    float m_elapsed = 0.0f;
};

} // namespace halvorn
