/*
 * Turns a frame's timing, camera position and cull count into text under fixed names in the debug
 * display, putting a dash where a value needs a camera and there is none.
 */
#include "halvorn/graphics/DebugValues.h"

#include "halvorn/graphics/CDebugInfo.h"
#include "halvorn/graphics/FrameReport.h"
#include "halvorn/scene/ICamera.h"

#include <string>

namespace halvorn
{

void setFrameValues(CDebugInfo& info, double frameTime, int framesPerSecond, const ICamera* camera)
{
    info.setValue("TimeDiff", fixedSix(frameTime));
    if (camera != nullptr)
    {
        const glm::vec3& position = camera->getPosition();
        info.setValue("Camera x", fixedSix(position.x));
        info.setValue("Camera y", fixedSix(position.y));
        info.setValue("Camera z", fixedSix(position.z));
    }
    else
    {
        // No camera, no position: say so rather than show a stale one.
        info.setValue("Camera x", "-");
        info.setValue("Camera y", "-");
        info.setValue("Camera z", "-");
    }
    // Going through unsigned makes a negative number show as a huge one: with a 32-bit int, -1
    // reads 4294967295.
    info.setValue("FPS", std::to_string(static_cast<unsigned>(framesPerSecond)));
    info.setValue("Culled objects",
                  camera != nullptr ? std::to_string(static_cast<unsigned>(camera->getSettings().culledObjects)) : "-");
}

} // namespace halvorn
