#pragma once

#include "halvorn/scene/AnimationTarget.h"
#include "halvorn/scene/IAnimationController.h"

#include <glm/vec3.hpp>

namespace halvorn
{

class IScene;

// Swings the target about its start along translation x timescale x sin(t), t in
// seconds. Each update adds only the change since the last one, so the path is the
// same at any frame rate.
class CSineTranslationController : public IAnimationController
{
public:
    CSineTranslationController(int targetIndex, AnimationTarget kind, IScene* scene,
                               const glm::vec3& translation, float timescale);

    void update(float dt) override;

private:
    int m_targetIndex;
    AnimationTarget m_kind;
    IScene* m_scene;
    glm::vec3 m_translation;
    float m_timescale;
    float m_elapsed = 0.0f;
};

} // namespace halvorn
