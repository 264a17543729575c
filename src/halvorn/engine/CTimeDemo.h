#pragma once

#include <string>
#include <vector>

namespace halvorn
{

class CGraphicsSystem;

// Frame-time figures of a sample: the median, the 90th and 99th percentile (nearest rank)
// and the worst, in milliseconds. All zero for an empty sample.
struct FrameTimeFigures
{
    std::size_t frames = 0;
    double median = 0.0;
    double p90 = 0.0;
    double p99 = 0.0;
    double worst = 0.0;
};
FrameTimeFigures summariseFrameTimes(std::vector<double> milliseconds);

// The machine's load average (1, 5 and 15 minutes) as /proc/loadavg gives it, or "unknown".
std::string readLoadAverage();

// Measures a time demo: the wall time of every frame (its steps, draw, swap and event
// poll, as the engine's loop has them), and the GPU time of each pass of the deferred
// frames from the graphics system's pass timeline, switched on for the demo.
class CTimeDemo
{
public:
    explicit CTimeDemo(CGraphicsSystem& graphics);
    // Switches the pass timing off again.
    ~CTimeDemo();
    CTimeDemo(const CTimeDemo&) = delete;
    CTimeDemo& operator=(const CTimeDemo&) = delete;

    // The frames start now; `startupSeconds` (from the start of the program to here) is
    // reported apart from them.
    void begin(double startupSeconds);
    // One frame drawn after the run's `step`, which took `milliseconds`.
    void addFrame(long long step, double milliseconds);

    // The figures as printed at the end, several lines each ending in a newline.
    std::string report(const std::string& title) const;
    // Every frame: its number, step and time, and the GPU time of each pass (the forward
    // renderer's frame is its one pass; empty for the last frame, whose passes are not read).
    bool writeCsv(const std::string& path, std::string& error) const;

private:
    struct Frame
    {
        long long step = 0;
        double milliseconds = 0.0;
        // By index into m_passNames; a negative value for a pass the frame did not run.
        std::vector<double> passes;
    };
    void readPassTimes();
    std::size_t passIndex(const std::string& name);

    CGraphicsSystem& m_graphics;
    double m_startupSeconds = 0.0;
    std::string m_loadAtStart;
    std::vector<Frame> m_frames;
    std::vector<std::string> m_passNames;
    long long m_timedFramesRead = 0;
};

} // namespace halvorn
