/*
 * Turns one clock reading per advance() into a frame time and, once a second has built up, a frame
 * count.
 */
#include "halvorn/graphics/CFrameClock.h"

#include <chrono>

namespace halvorn
{

namespace
{
constexpr double FpsPeriodSeconds = 1.0;
} // namespace

CFrameClock::CFrameClock() : m_clock(&CFrameClock::readWallClockSeconds) {}

void CFrameClock::setClock(std::function<double()> clock)
{
    m_clock = clock ? std::move(clock) : &CFrameClock::readWallClockSeconds;
}

double CFrameClock::readWallClockSeconds()
{
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count();
    return static_cast<double>(micros) / 1000000.0;
}

void CFrameClock::advance()
{
    const double now = m_clock();
    // A last reading of 0.0 means no frame yet.
    m_frameTime = m_lastFrameTime == 0.0 ? 0.0 : now - m_lastFrameTime;
    m_lastFrameTime = now;
    m_fpsAccumulator += m_frameTime;
    if (m_fpsAccumulator >= FpsPeriodSeconds)
    {
        // The current frame is counted after this, into the new period: readings 0.5 seconds apart
        // give 2, not 3.
        m_framesPerSecond = m_frameCounter;
        m_frameCounter = 0;
        m_fpsAccumulator = 0.0;
    }
    ++m_frameCounter;
}

} // namespace halvorn
