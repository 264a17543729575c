#pragma once

#include <string>

namespace halvorn
{

// How much of the deferred frame's work is spent: `High` is the full look, the lower
// levels draw the 3D image at a fraction of the window's size and shadow with smaller
// targets and fewer taps. The interface drawn over the frame is never scaled.
enum class EQualityLevel
{
    Low = 0,
    Medium = 1,
    High = 2,
};
constexpr int QualityLevelCount = 3;

// A level chosen for good, or `Auto`: the frame-time governor chooses level and scale.
enum class EQualityMode
{
    Auto,
    High,
    Medium,
    Low,
};

// How a light's shadow target is sampled per pixel.
enum class EShadowTaps
{
    // Percentage-closer filtering over a wide footprint: four corner taps, and where they
    // disagree (a penumbra) the rest of the kernel (nine taps of the sun's map, eight of a
    // point light's cube).
    Wide,
    // Four hardware-compared, bilinearly filtered taps at the corners of a texel square.
    Four,
    // One hardware-compared, bilinearly filtered tap.
    One,
};

// What one level changes: one row of the quality table (README "Quality levels").
struct QualityLevelSettings
{
    EQualityLevel level;
    const char* name;
    // The fraction of the window's width and height the 3D passes and the post chain draw
    // at when the level is pinned, and the range the governor moves it in at this level.
    float renderScale;
    float minRenderScale;
    float maxRenderScale;
    // Sides of the sun's shadow map and of each face of a point light's shadow cube.
    int shadowMapSize;
    int shadowCubeSize;
    EShadowTaps shadowTaps;
};

// The row of a level.
const QualityLevelSettings& qualityLevelSettings(EQualityLevel level);
// The level whose governor range holds the scale (the lowest level below its range, the
// highest above it).
EQualityLevel qualityLevelForScale(float renderScale);

// "high", "medium", "low"; and "auto" for the mode.
const char* qualityLevelName(EQualityLevel level);
const char* qualityModeName(EQualityMode mode);
// False for any other text; `mode` is then unchanged.
bool parseQualityMode(const std::string& text, EQualityMode& mode);
// The pinned level of a mode other than `Auto`.
EQualityLevel pinnedLevel(EQualityMode mode);
EQualityMode modeOfLevel(EQualityLevel level);

// The steps the governor moves the scale in, and the scales it never leaves.
constexpr float RenderScaleStep = 0.05f;
float lowestRenderScale();
// The scale rounded to the nearest step, within the lowest and 1.
float quantizedRenderScale(float renderScale);
// A window side drawn at the scale: rounded to whole pixels, at least 1; the side itself
// at scale 1.
int scaledSide(int side, float renderScale);

} // namespace halvorn
