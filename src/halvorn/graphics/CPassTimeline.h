#pragma once

#include "halvorn/graphics/IFramePassObserver.h"
#include "halvorn/graphics/gl/CGpuTimestamps.h"

#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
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

// Times every pass of the deferred frames it observes with GPU timestamps at each pass's
// begin and end, so that the post chain's passes are told apart inside the renderer's
// own post-processing query. A frame's times are read at the start of the next frame,
// after its swap, and the last frames are kept for plots.
class CPassTimeline : public IFramePassObserver
{
public:
    static constexpr std::size_t KeptFrames = 120;

    // Names a post pass by its program; the file name of its program file, as a rule.
    using ProgramNamer = std::function<std::string(ResourceId)>;
    explicit CPassTimeline(ProgramNamer namer);

    // Reads the marks of the frame observed last into the history, then starts a new one.
    void startFrame();
    // Drops the marks of the frame observed last without reading them.
    void forget();

    void onPassBegin(EDeferredPass pass) override;
    void onPassEnd(EDeferredPass pass) override;
    void onPostPassBegin(ResourceId program) override;
    void onPostPassEnd(ResourceId program, const CTexture* output) override;

    // Oldest first; at most KeptFrames.
    const std::deque<FramePassTimes>& getHistory() const { return m_history; }
    // Each pass of the newest frame with its mean over the last `frames` frames, in the
    // newest frame's order.
    FramePassTimes averageOfLast(std::size_t frames) const;

    // The name a pass of the renderer is shown under ("geometry", "shadow cubes", ...).
    static const char* passName(EDeferredPass pass);

private:
    struct Span
    {
        std::string name;
        int begin = -1;
        int end = -1;
    };
    void begin(std::string name);
    void end();
    const std::string& programName(ResourceId program);

    ProgramNamer m_namer;
    std::unordered_map<ResourceId, std::string> m_programNames;
    CGpuTimestamps m_marks;
    std::vector<Span> m_spans;
    bool m_open = false;
    std::deque<FramePassTimes> m_history;
};

} // namespace halvorn
