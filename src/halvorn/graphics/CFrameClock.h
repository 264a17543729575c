#pragma once

#include <functional>

namespace halvorn
{

// The frame time and frames per second of the graphics system's frames, from one clock
// reading per frame. The FPS value is the number of frames counted in the last period of
// at least a second; it is 0 until the first such period has passed.
class CFrameClock
{
public:
    CFrameClock();

    // The clock, in seconds: a steady wall clock unless set. A frame capture sets its own,
    // so that the debug display shows fixed figures.
    void setClock(std::function<double()> clock);
    // Reads the clock for a new frame.
    void advance();

    // The reading of the last frame; 0 before the first.
    double getNow() const { return m_lastFrameTime; }
    // Seconds since the frame before; 0 at the first frame.
    double getFrameTime() const { return m_frameTime; }
    int getFramesPerSecond() const { return m_framesPerSecond; }

private:
    static double readWallClockSeconds();

    std::function<double()> m_clock;
    double m_lastFrameTime = 0.0;
    double m_fpsAccumulator = 0.0;
    int m_frameCounter = 0;
    int m_framesPerSecond = 0;
    double m_frameTime = 0.0;
};

} // namespace halvorn
