#include "halvorn/game/CFixedStepClock.h"

namespace halvorn
{

namespace
{
// Frame times arrive as floats: 72 frames of 1/144 s sum to half a second only within a
// few float roundings. A step that is short by less than this still counts, so that a
// frame rate dividing the step rate evenly gets the same steps in the same frames.
constexpr double Slack = 1e-6;
} // namespace

CFixedStepClock::CFixedStepClock(double stepSeconds, int maxStepsPerFrame)
    : m_step(stepSeconds > 0.0 ? stepSeconds : 1.0), m_maxSteps(maxStepsPerFrame > 0 ? maxStepsPerFrame : 1)
{
}

int CFixedStepClock::advance(double frameSeconds)
{
    // A negative or not-a-number frame time adds nothing.
    if (frameSeconds > 0.0)
    {
        m_carried += frameSeconds;
    }
    int steps = 0;
    while (m_carried + Slack >= m_step && steps < m_maxSteps)
    {
        m_carried -= m_step;
        ++steps;
    }
    if (steps == m_maxSteps && m_carried + Slack >= m_step)
    {
        // A stall: what the cap left over is dropped, keeping only the part step.
        m_carried = 0.0;
    }
    if (m_carried < 0.0)
    {
        m_carried = 0.0;
    }
    m_steps += steps;
    return steps;
}

void CFixedStepClock::reset()
{
    m_carried = 0.0;
    m_steps = 0;
}

} // namespace halvorn
