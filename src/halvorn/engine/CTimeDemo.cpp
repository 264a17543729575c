/*
 * Gathers frame times and GPU pass times during a timed replay and turns them into a text report
 * and a CSV table. begin switches pass timing on and notes the starting figures, addFrame stores a
 * frame after filling in the pass times of the one before, and report and writeCsv only read what
 * was stored. Pass times are kept by index into m_passNames, which grows as new names appear, so
 * earlier frames may hold shorter lists than later ones.
 */
#include "halvorn/engine/CTimeDemo.h"

#include "halvorn/base/FileWriting.h"
#include "halvorn/graphics/CGraphicsSystem.h"
#include "halvorn/graphics/CPassTimeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sched.h>

namespace halvorn
{

namespace
{
std::string fixed(double value, int decimals)
{
    char text[48];
    std::snprintf(text, sizeof(text), "%.*f", decimals, value);
    return text;
}

// The nearest-rank percentile of a sorted sample.
double nearestRank(const std::vector<double>& sorted, double share)
{
    // The rank counts from 1: of 10 samples, a share of 0.9 gives rank 9 and index 8, and 0.99
    // gives ceil(9.9) = 10, the largest. The sample must not be empty, or the index would wrap;
    // summariseFrameTimes returns before that.
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::min(sorted.size(), std::max<std::size_t>(rank, 1)) - 1];
}

// Counts the cores the calling thread may run on, which can be fewer than the machine has; 0 means
// the query failed.
int allowedCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 0;
}
} // namespace

// Takes its own copy because it sorts. An empty sample returns with a frame count of 0 and the
// other figures at their defaults.
FrameTimeFigures summariseFrameTimes(std::vector<double> milliseconds)
{
    FrameTimeFigures figures;
    figures.frames = milliseconds.size();
    if (milliseconds.empty())
    {
        return figures;
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    const std::size_t middle = milliseconds.size() / 2;
    // For 10, 12, 14 and 40 ms the middle index is 2, so the median is (12 + 14) / 2 = 13; the
    // 90th percentile has rank ceil(3.6) = 4, which is 40.
    figures.median = milliseconds.size() % 2 == 1 ? milliseconds[middle]
                                                  : (milliseconds[middle - 1] + milliseconds[middle]) / 2.0;
    figures.p90 = nearestRank(milliseconds, 0.9);
    figures.p99 = nearestRank(milliseconds, 0.99);
    figures.worst = milliseconds.back();
    return figures;
}

std::string readLoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one;
    std::string five;
    std::string fifteen;
    // Reads the first three fields, the averages over 1, 5 and 15 minutes, as text and ignores the
    // rest of the line. Where the file cannot be read the report says "unknown".
    if (!(file >> one >> five >> fifteen))
    {
        return "unknown";
    }
    return one + " " + five + " " + fifteen;
}

CTimeDemo::CTimeDemo(CGraphicsSystem& graphics) : m_graphics(graphics) {}

// Uses the graphics system, which therefore has to outlive this object.
CTimeDemo::~CTimeDemo()
{
    m_graphics.setPassTimingShown(false);
}

void CTimeDemo::begin(double startupSeconds)
{
    m_startupSeconds = startupSeconds;
    m_loadAtStart = readLoadAverage();
    m_graphics.setPassTimingShown(true);
    const CPassTimeline* timeline = m_graphics.getPassTimeline();
    // The baseline for readPassTimes: frames the timeline had read before the demo are not taken
    // for the demo's. With no timeline it starts from 0.
    m_timedFramesRead = timeline != nullptr ? timeline->getFramesRead() : 0;
}

void CTimeDemo::addFrame(long long step, double milliseconds)
{
    // Must run before the push below: readPassTimes writes to m_frames.back(), which has to be the
    // previous frame still. The last frame added thus has no pass times.
    readPassTimes();
    Frame frame;
    frame.step = step;
    frame.milliseconds = milliseconds;
    m_frames.push_back(std::move(frame));
}

void CTimeDemo::readPassTimes()
{
    // A frame's pass times are read as the next frame starts: the newest entry of the
    // timeline, when it grew in this frame, is the frame before's.
    const CPassTimeline* timeline = m_graphics.getPassTimeline();
    if (timeline == nullptr || timeline->getFramesRead() == m_timedFramesRead || m_frames.empty() ||
        timeline->getHistory().empty())
    {
        return;
    }
    m_timedFramesRead = timeline->getFramesRead();
    Frame& previous = m_frames.back();
    for (const PassTime& pass : timeline->getHistory().back())
    {
        const std::size_t index = passIndex(pass.name);
        if (previous.passes.size() <= index)
        {
            // Fills the gap with -1, the mark for a pass that did not run: if the first pass read
            // has index 2, the list becomes -1, -1 and its time. Readers skip negative entries.
            previous.passes.resize(index + 1, -1.0);
        }
        previous.passes[index] = pass.milliseconds;
    }
}

// Indexes are given in order of first appearance and names are never removed or reordered, so an
// index stored in a frame stays valid.
std::size_t CTimeDemo::passIndex(const std::string& name)
{
    const auto found = std::find(m_passNames.begin(), m_passNames.end(), name);
    if (found != m_passNames.end())
    {
        return static_cast<std::size_t>(found - m_passNames.begin());
    }
    m_passNames.push_back(name);
    return m_passNames.size() - 1;
}

std::string CTimeDemo::report(const std::string& title) const
{
    std::vector<double> times;
    times.reserve(m_frames.size());
    double total = 0.0;
    for (const Frame& frame : m_frames)
    {
        times.push_back(frame.milliseconds);
        total += frame.milliseconds;
    }
    const FrameTimeFigures figures = summariseFrameTimes(times);
    std::string text =
        title + ": " + std::to_string(figures.frames) + " frames in " + fixed(total / 1000.0, 1) + " s\n";
    text += "start-up: " + fixed(m_startupSeconds, 3) + " s (before the first frame; not in the figures)\n";
    text += "frame time: median " + fixed(figures.median, 2) + " ms, 90th percentile " +
            fixed(figures.p90, 2) + " ms, 99th percentile " + fixed(figures.p99, 2) + " ms, worst " +
            fixed(figures.worst, 2) + " ms";
    // Guards the division when no frame was added or the median is zero. A median of 20 ms gives
    // 50.0 frames a second.
    if (figures.median > 0.0)
    {
        text += " (" + fixed(1000.0 / figures.median, 1) + " frames a second at the median)";
    }
    text += "\n";
    if (m_passNames.empty())
    {
        text += "GPU time per pass: none timed\n";
    }
    else
    {
        text += "GPU time per pass, mean of the frames it ran in:\n";
        for (std::size_t i = 0; i < m_passNames.size(); ++i)
        {
            double sum = 0.0;
            std::size_t count = 0;
            for (const Frame& frame : m_frames)
            {
                // A frame counts only if its list reaches this pass and the entry is not the -1
                // mark. A pass taking 4 ms in half of the frames is thus shown as 4.00 ms, not
                // 2.00, with the count telling how often it ran.
                if (i < frame.passes.size() && frame.passes[i] >= 0.0)
                {
                    sum += frame.passes[i];
                    ++count;
                }
            }
            std::string name = m_passNames[i];
            // Pads short names to 30 characters to line up the columns; the max keeps longer names
            // from being cut.
            name.resize(std::max<std::size_t>(name.size(), 30), ' ');
            text += "  " + name + " " + fixed(count > 0 ? sum / static_cast<double>(count) : 0.0, 2) +
                    " ms (" + std::to_string(count) + " frames)\n";
        }
    }
    // The variable sets the thread count of Mesa's software rasteriser, so it bears on the times
    // when rendering runs on the CPU.
    const char* threads = std::getenv("LP_NUM_THREADS");
    // The closing load is read while the report is built, so call report soon after the last
    // frame.
    text += "load average: " + m_loadAtStart + " at the start, " + readLoadAverage() + " at the end; " +
            std::to_string(allowedCores()) + " cores allowed, LP_NUM_THREADS " +
            (threads != nullptr ? threads : "unset") + "\n";
    return text;
}

bool CTimeDemo::writeCsv(const std::string& path, std::string& error) const
{
    std::string text = "frame,step,frame_ms";
    // Columns follow m_passNames, as do the cells of each row below; the two loops must keep the
    // same order. The name is copied because its spaces are replaced.
    for (std::string name : m_passNames)
    {
        std::replace(name.begin(), name.end(), ' ', '_');
        text += "," + name + "_gpu_ms";
    }
    text += "\n";
    for (std::size_t i = 0; i < m_frames.size(); ++i)
    {
        const Frame& frame = m_frames[i];
        text += std::to_string(i + 1) + "," + std::to_string(frame.step) + "," + fixed(frame.milliseconds, 3);
        for (std::size_t pass = 0; pass < m_passNames.size(); ++pass)
        {
            text += ",";
            // The comma is written even without a time, so a pass that did not run leaves an empty
            // cell, distinct from 0.000, and the columns stay aligned.
            if (pass < frame.passes.size() && frame.passes[pass] >= 0.0)
            {
                text += fixed(frame.passes[pass], 3);
            }
        }
        text += "\n";
    }
    // Whole or not at all: a full disk leaves no table cut short for a script to read.
    std::string reason;
    if (!writeFileAtomically(path, text, reason))
    {
        error = path + " " + reason;
        return false;
    }
    return true;
}

} // namespace halvorn
