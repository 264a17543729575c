#pragma once

#include <deque>
#include <string>

namespace halvorn
{

class CDebugInfo;
class CPassTimeline;
class ICamera;
class IScene;
struct FrameStats;

// The words a frame is told in: the frame dossier's report and the debug display's values.

// What a frame dossier's report.txt says of its frame.
struct FrameReportInputs
{
    // The dossier's folder name.
    std::string name;
    bool forwardRenderer = false;
    bool wireframe = false;
    double frameTime = 0.0;
    int framesPerSecond = 0;
    // The deferred frames' quality in the debug display's words ("auto: medium 0.70").
    std::string quality;
    // The timeline whose newest frame is the one before the dossier's; may be null.
    const CPassTimeline* timeline = nullptr;
    const ICamera* camera = nullptr;
    const IScene* scene = nullptr;
    // What the frame's renderer drew; may be null.
    const FrameStats* stats = nullptr;
    const std::deque<std::string>* logLines = nullptr;
};

// The report: renderer and frame time, GPU time per pass, the camera and its settings,
// the counts and the last log lines.
std::string frameReport(const FrameReportInputs& inputs);

// "%.6f", as the debug display and the report write times and positions.
std::string fixedSix(double value);

// The debug display's values of a frame, in their order: "TimeDiff" (seconds), "Camera x",
// "Camera y", "Camera z", "FPS" and "Culled objects"; a dash for what has no camera to
// come from.
void setFrameValues(CDebugInfo& info, double frameTime, int framesPerSecond, const ICamera* camera);

} // namespace halvorn
