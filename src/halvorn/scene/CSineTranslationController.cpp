/*
 * Moves a target along a sine curve by adding, on each update, the difference between the sine of
 * the new elapsed time and that of the old.
 */
#include "halvorn/scene/CSineTranslationController.h"

#include "halvorn/scene/AnimationTargetAccess.h"

#include <cmath>

namespace halvorn
{

namespace
{
constexpr float TwoPi = 6.28318531f;
}

CSineTranslationController::CSineTranslationController(int targetIndex, AnimationTarget kind, IScene* scene,
                                                       const glm::vec3& translation, float timescale)
    : m_targetIndex(targetIndex), m_kind(kind), m_scene(scene), m_translation(translation),
      m_timescale(timescale)
{
}

void CSineTranslationController::update(float dt)
{
    if (!m_scene)
    {
        return;
    }
    // From time 0 with dt 0.5 the sine goes from 0 to 0.479, so the target moves by 0.479 of the
    // scaled translation.
    const float before = std::sin(m_elapsed);
    m_elapsed += dt;
    const float after = std::sin(m_elapsed);
    // The sine repeats every 2 pi; wrapping keeps the float time precise over long runs.
    if (m_elapsed > TwoPi)
    {
        m_elapsed = std::fmod(m_elapsed, TwoPi);
    }
    moveAnimationTarget(*m_scene, m_kind, m_targetIndex, m_translation * m_timescale * (after - before));
}

} // namespace halvorn
