#pragma once

#include <string>
#include <utility>
#include <vector>

namespace halvorn
{

// The time demo of a shipped run, measured by the program itself (`halvorn --timedemo`)
// in a process of its own: its every frame's time and pass times from its CSV, its
// start-up from its report, its peak resident memory from the process.
struct TimeDemoMeasure
{
    std::string run;
    std::string renderer;
    int width = 800;
    int height = 600;
    bool ok = false;
    std::string failure;
    std::size_t frames = 0;
    double median = 0.0;
    double p90 = 0.0;
    double p99 = 0.0;
    double worst = 0.0;
    double startupSeconds = 0.0;
    long peakResidentKilobytes = 0;
    // Mean GPU time of each pass over the frames it was timed in, in the frames' order.
    std::vector<std::pair<std::string, double>> passes;
};

// Runs `executable --timedemo run --renderer renderer --size WxH` from the working
// directory (the repository root) and reads what it wrote.
TimeDemoMeasure measureTimeDemo(const std::string& executable, const std::string& run,
                                const std::string& renderer, int width, int height);

// Reads a time demo's CSV (frame,step,frame_ms,<pass>_gpu_ms...) into the figures.
bool readTimeDemoCsv(const std::string& text, TimeDemoMeasure& measure);

} // namespace halvorn
