/*
 * Builds a frame's plain-text report and fills the debug display's values, sharing one number
 * format between them. The report is a single string that grows from top to bottom: the header
 * lines come first, then helpers append the pass times, camera and counts, and the log lines close
 * it. Pointers among the inputs may be null, and each section decides for itself whether that
 * means a placeholder, fewer lines or a bare heading. Nothing is kept between calls.
 */
#include "halvorn/graphics/FrameReport.h"

#include "halvorn/graphics/CDebugInfo.h"
#include "halvorn/graphics/CPassTimeline.h"
#include "halvorn/graphics/FrameStats.h"
#include "halvorn/scene/CameraSettingsText.h"
#include "halvorn/scene/FrustumCulling.h"
#include "halvorn/scene/ICamera.h"
#include "halvorn/scene/IScene.h"

#include <cstdio>

namespace halvorn
{

namespace
{
// Three decimals for each component, parted by spaces. The text is cut at 95 characters, which
// only components of enormous size can reach.
std::string vectorText(const glm::vec3& v)
{
    char text[96];
    std::snprintf(text, sizeof(text), "%.3f %.3f %.3f", v.x, v.y, v.z);
    return text;
}

const char* onOffText(bool on)
{
    return on ? "on" : "off";
}

// The passes of the last timed frame, each with its milliseconds, and their total.
void appendPassTimes(const CPassTimeline* timeline, std::string& report)
{
    report += "\nGPU time per pass, ms (the frame before this one: reading the images back slows this one)\n";
    double total = 0.0;
    // The empty check must come before back(), which is undefined on an empty history. Without a
    // timeline or a timed frame the section still ends in a total, of 0.000.
    if (timeline != nullptr && !timeline->getHistory().empty())
    {
        for (const PassTime& pass : timeline->getHistory().back())
        {
            char line[160];
            // The name is padded to 32 characters but not cut to them, so a longer one pushes its
            // time to the right. The buffer holds names up to 146 characters when the time fits
            // its nine columns; beyond that the end of the line, newline included, is lost.
            std::snprintf(line, sizeof(line), "  %-32s %9.3f\n", pass.name.c_str(), pass.milliseconds);
            report += line;
            // Sums the unrounded times, so the total can differ from the sum of the printed lines:
            // two passes of 0.0004 ms each print 0.000, while the total prints 0.001.
            total += pass.milliseconds;
        }
    }
    char totalLine[96];
    std::snprintf(totalLine, sizeof(totalLine), "  %-32s %9.3f\n", "total", total);
    report += totalLine;
}

// Returns early without a camera, since everything after the heading reads from it.
void appendCamera(const ICamera* camera, std::string& report)
{
    report += "\nCamera\n";
    if (camera == nullptr)
    {
        report += "  none\n";
        return;
    }
    const glm::mat4& view = camera->getView();
    const CameraSettings& settings = camera->getSettings();
    report += "  position " + vectorText(camera->getPosition()) + "\n";
    // glm indexes a matrix by column first, so these three elements are the third row of the
    // view's rotation: the camera's backward axis in world space. Negating it gives the direction
    // looked in; an identity view yields (0, 0, -1).
    report += "  view direction " + vectorText(-glm::vec3(view[0][2], view[1][2], view[2][2])) + "\n";
    // In the words of the keys' notices, with the numbers the world files and views use.
    report += std::string("  fog ") + fogTypeName(settings.fogType) + " (type " + std::to_string(settings.fogType) +
              ")\n";
    report += std::string("  display ") + displayModeName(settings.displayMode) + " (mode " +
              std::to_string(static_cast<int>(settings.displayMode)) + ")\n";
    report += std::string("  anti-aliasing ") + onOffText(settings.fxaa) + "\n";
    report += std::string("  depth of field ") + onOffText(settings.depthOfField) + ": blur near " +
              fixedSix(settings.blurNear) + ", focus near " + fixedSix(settings.focusNear) + ", focus far " +
              fixedSix(settings.focusFar) + ", blur far " + fixedSix(settings.blurFar) + "\n";
    report += std::string("  god rays ") + onOffText(settings.godRays) + "\n";
    report += std::string("  lens flare ") + onOffText(settings.lensFlare) + "\n";
    report += std::string("  cel shading ") + onOffText(settings.celShading) + "\n";
}

// Asks for index 0, 1, 2 and so on until get returns false; with three records it makes four calls
// and returns 3. The cap ends the loop even if get never returns false, and is then the number
// returned.
template <typename Get> int countRecords(Get get)
{
    // Records are never removed, so the first index that is not found ends the list.
    constexpr int MaxCounted = 100000;
    int count = 0;
    while (count < MaxCounted && get(count))
    {
        ++count;
    }
    return count;
}

// Each block depends on its own input and is left out when that is null, so a missing line means
// unknown, whereas a printed 0 is a real count. The culling switch is global state and is reported
// in every case.
void appendCounts(const FrameReportInputs& inputs, std::string& report)
{
    report += "\nCounts\n";
    report += std::string("  frustum culling ") + onOffText(isFrustumCullingEnabled()) + "\n";
    if (inputs.camera != nullptr)
    {
        report += "  objects culled " + std::to_string(inputs.camera->getSettings().culledObjects) + "\n";
    }
    if (inputs.stats != nullptr)
    {
        const FrameStats& stats = *inputs.stats;
        report += "  objects drawn " + std::to_string(stats.objectsDrawn) + "\n";
        // The forward renderer draws no lights or shadows of its own.
        if (!inputs.forwardRenderer)
        {
            report += "  point lights drawn " + std::to_string(stats.pointLightsDrawn) + "\n";
            report += "  directional lights drawn " + std::to_string(stats.directionalLightsDrawn) + "\n";
            report += "  shadow maps rendered " + std::to_string(stats.shadowMapsRendered) + "\n";
            report += "  shadow cubes rendered " + std::to_string(stats.shadowCubesRendered) + "\n";
        }
    }
    if (inputs.scene != nullptr)
    {
        const IScene& scene = *inputs.scene;
        report += "  point lights in the scene " +
                  std::to_string(countRecords(
                      [&](int i)
                      {
                          // These locals only satisfy the getter's output parameters; their values
                          // are dropped, and just the returned bool counts.
                          glm::vec3 p, c;
                          float r = 0.0f, k = 0.0f;
                          bool s = false;
                          return scene.getPointLight(i, p, r, c, k, s);
                      })) +
                  "\n";
        report += "  directional lights in the scene " +
                  std::to_string(countRecords(
                      [&](int i)
                      {
                          glm::vec3 d, c;
                          float k = 0.0f;
                          bool s = false;
                          return scene.getDirectionalLight(i, d, c, k, s);
                      })) +
                  "\n";
    }
}
} // namespace

// Used for doubles and for floats, which widen on the way in; a third gives 0.333333. The buffer
// has room for 56 characters before the decimal point, more than any float needs, and snprintf
// cuts a longer double short instead of overrunning.
std::string fixedSix(double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.6f", value);
    return text;
}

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
    // The display converts to unsigned first, so a negative number would appear as a very large
    // one, unlike in the report, which prints it signed.
    info.setValue("FPS", std::to_string(static_cast<unsigned>(framesPerSecond)));
    info.setValue("Culled objects",
                  camera != nullptr ? std::to_string(static_cast<unsigned>(camera->getSettings().culledObjects)) : "-");
}

// The order of the append calls is the order of the sections, as each one adds to the end of the
// same string and starts with a blank line of its own.
std::string frameReport(const FrameReportInputs& inputs)
{
    std::string report = "Frame " + inputs.name + "\n";
    report += std::string("renderer: ") + (inputs.forwardRenderer ? "forward" : "deferred") +
              (inputs.wireframe ? " (wireframe)" : "") + "\n";
    report += "frame time: " + fixedSix(inputs.frameTime) + " s, " + std::to_string(inputs.framesPerSecond) +
              " FPS\n";
    report += "quality: " + inputs.quality + "\n";
    appendPassTimes(inputs.timeline, report);
    appendCamera(inputs.camera, report);
    appendCounts(inputs, report);
    report += "\nLast log lines\n";
    // With no log the heading stays, with nothing below it.
    if (inputs.logLines != nullptr)
    {
        for (const std::string& line : *inputs.logLines)
        {
            report += "  " + line + "\n";
        }
    }
    return report;
}

} // namespace halvorn
