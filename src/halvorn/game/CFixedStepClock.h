#pragma once

namespace halvorn
{

// Turns frame times of any length into whole simulation steps of one fixed length, so
// that the game advances the same way at 4 frames per second as at 144. Time that is
// not yet a whole step is carried to the next frame; after a stall, steps beyond the
// cap are dropped (the game slows down for that frame instead of spending ever longer
// frames catching up).
class CFixedStepClock
{
public:
    CFixedStepClock(double stepSeconds, int maxStepsPerFrame);

    // Adds one frame's time and returns how many steps to run for it (0 to the cap).
    int advance(double frameSeconds);
    // Back to no time and no steps.
    void reset();

    double getStepSeconds() const { return m_step; }
    // Steps handed out since the last reset: the simulated time is this times the step.
    long long getStepCount() const { return m_steps; }
    double getSimulatedSeconds() const { return static_cast<double>(m_steps) * m_step; }

private:
    double m_step;
    int m_maxSteps;
    double m_carried = 0.0;
    long long m_steps = 0;
};

} // namespace halvorn
