#pragma once

#include "halvorn/graphics/IPassListener.h"
#include "halvorn/graphics/gl/CGpuTimestamps.h"

#include <deque>
#include <string>
#include <vector>

namespace halvorn
{

// GPU time of one named pass in one frame; passes that run more than once in a frame
// (one per light, the rounds of a blur) are summed under their name.
struct PassTime
{
    std::string name;
    double milliseconds = 0.0;
};
using FramePassTimes = std::vector<PassTime>;

// Times every pass of the frames it listens to with GPU timestamps at each pass's begin
// and end. A frame's times are read at the start of the next frame, after its swap, and
// the last frames are kept for plots.
class CPassTimeline : public IPassListener
{
public:
    static constexpr std::size_t KeptFrames = 120;

    CPassTimeline();

    // Reads the marks of the frame listened to last into the history, then starts a new one.
    void startFrame();
    // Drops the marks of the frame listened to last without reading them.
    void forget();

    void onPassBegin(const char* pass) override;
    void onPassEnd(const char* pass, const std::vector<PassImage>& images) override;

    // Oldest first; at most KeptFrames.
    const std::deque<FramePassTimes>& getHistory() const { return m_history; }
    // Frames read into the history since the timeline was made: the newest is the
    // frame observed before the last startFrame when this grew.
    long long getFramesRead() const { return m_framesRead; }
    // Each pass of the newest frame with its mean over the last `frames` frames, in the
    // newest frame's order.
    FramePassTimes averageOfLast(std::size_t frames) const;

private:
    struct Span
    {
        std::string name;
        int begin = -1;
        int end = -1;
    };

    CGpuTimestamps m_marks;
    std::vector<Span> m_spans;
    bool m_open = false;
    std::deque<FramePassTimes> m_history;
    long long m_framesRead = 0;
};

} // namespace halvorn
