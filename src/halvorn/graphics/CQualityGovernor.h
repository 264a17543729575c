#pragma once

#include "halvorn/graphics/QualityLevels.h"

#include <deque>
#include <vector>

namespace halvorn
{

// What a frame is drawn with: a quality level and the scale of the 3D image.
struct FrameQuality
{
    EQualityLevel level = EQualityLevel::High;
    float renderScale = 1.0f;

    bool operator==(const FrameQuality& other) const
    {
        return level == other.level && renderScale == other.renderScale;
    }
    bool operator!=(const FrameQuality& other) const { return !(*this == other); }
};

// Holds a frame rate by choosing the render scale, and with it the quality level whose
// range holds the scale (QualityLevels.h), from the frame times it is told. No GL: the
// caller measures and applies.
//
// Each frame counts with the longer of its wall time and its GPU time. The governor
// changes the quality at most once a second, and only on what it saw since the last
// change (the first frames after one are left out, as they pay for the change):
// - down when the median of the last second's frames is over the budget (1 / target
//   fps), to the scale at which that median would take nine tenths of it if the cost
//   went with the pixels, by up to four steps at once;
// - up, by one or two steps, only when the frames of a longer spell (two seconds at
//   first) would all but the slowest tenth still fit nine tenths of the budget at the
//   higher scale (and a higher level). An increase that has to be taken back within a
//   few seconds doubles that spell, up to half a minute, so that a scale on the edge is
//   not tried again and again; a slowdown of its own resets it.
// A pinned level (or scale) stays as set whatever the frames take.
class CQualityGovernor
{
public:
    static constexpr double DefaultTargetFps = 30.0;
    static constexpr double MinTargetFps = 1.0;
    static constexpr double MaxTargetFps = 1000.0;
    // The shortest time between two changes.
    static constexpr double ChangeSeconds = 1.0;
    // The frames a decision to go down looks at.
    static constexpr double DownWindowSeconds = 1.0;
    // Frames after a change that are not counted.
    static constexpr int SettleFrames = 2;
    // A decision needs at least this many frames.
    static constexpr int MinFrames = 3;
    // Over the budget by more than this (timer jitter, a display's refresh that is the
    // target) is over it.
    static constexpr double DownThreshold = 1.02;
    // What the scale chosen on the way down, and any step up, should leave of the budget.
    static constexpr double Aim = 0.9;
    static constexpr float MaxDownStep = 4 * RenderScaleStep;
    static constexpr float MaxUpStep = 2 * RenderScaleStep;
    static constexpr double UpHoldSeconds = 2.0;
    static constexpr double MaxUpHoldSeconds = 32.0;
    // A step down this soon after a step up takes that step back.
    static constexpr double FailedUpSeconds = 5.0;
    // What a level up is assumed to cost beyond its pixels (larger shadow targets, more taps).
    static constexpr double LevelUpGrowth = 1.3;

    CQualityGovernor() = default;

    // Clamped to MinTargetFps..MaxTargetFps; a value that is no number keeps the target.
    void setTargetFps(double fps);
    double getTargetFps() const { return m_targetFps; }
    // A pinned level at its own scale, or `Auto`, which goes on from the quality in use.
    void setMode(EQualityMode mode);
    EQualityMode getMode() const { return m_mode; }
    // Pins the scale (any between the lowest and 1, in steps) at the level in use, which
    // is pinned with it.
    void pinRenderScale(float renderScale);
    bool isRenderScalePinned() const { return m_scalePinned; }

    // Forgets the frames so far: from now on something else is drawn (another renderer).
    void restart();
    // One frame that ended at `now` (seconds of any steady clock), `frameSeconds` after
    // the one before, its drawing `gpuSeconds` on the GPU (negative when not known).
    // True when the quality changed; the next frame is to be drawn with the new one.
    bool addFrame(double now, double frameSeconds, double gpuSeconds);

    const FrameQuality& getQuality() const { return m_quality; }
    // The median frame time the last decision looked at; 0 before the first.
    double getMeasuredSeconds() const { return m_measured; }
    // The changes made so far; for the benchmark's governed run.
    int getChangeCount() const { return m_changes; }

private:
    struct Sample
    {
        double time;
        double seconds;
    };

    double budget() const { return 1.0 / m_targetFps; }
    bool tryDown(double now);
    bool tryUp(double now);
    void change(double now, float renderScale, bool up);
    // The frames since `since` (at least the last MinFrames), slowest last.
    std::size_t recentSorted(double since);

    EQualityMode m_mode = EQualityMode::Auto;
    bool m_scalePinned = false;
    double m_targetFps = DefaultTargetFps;
    FrameQuality m_quality;
    std::deque<Sample> m_samples;
    // Reused by every decision, so that deciding does not allocate once it has grown.
    std::vector<double> m_sorted;
    // Below 0 until the first frame after a start or restart.
    double m_lastChange = -1.0;
    bool m_lastChangeUp = false;
    int m_settle = SettleFrames;
    double m_upHold = UpHoldSeconds;
    double m_measured = 0.0;
    int m_changes = 0;
};

} // namespace halvorn
