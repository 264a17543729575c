#pragma once

namespace halvorn
{

class CDebugInfo;
class ICamera;

// The debug display's values of a frame, in their order: "TimeDiff" (seconds), "Camera x",
// "Camera y", "Camera z", "FPS" and "Culled objects"; a dash for what has no camera to
// come from.
void setFrameValues(CDebugInfo& info, double frameTime, int framesPerSecond, const ICamera* camera);

} // namespace halvorn
