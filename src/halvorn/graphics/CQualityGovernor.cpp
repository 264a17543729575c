/*
 * Turns a stream of frame times into a render scale and the quality level that goes with it.
 * Measurements enter through addFrame, which passes over the settling frames, queues the sample
 * and then asks tryDown before tryUp, so one frame leads to at most one change. Both read the
 * times through recentSorted, which refills the shared m_sorted on every call. A change or restart
 * empties the queue, so no decision mixes frames drawn at different qualities.
 */
#include "halvorn/graphics/CQualityGovernor.h"

#include <algorithm>
#include <cmath>

namespace halvorn
{

namespace
{
// Frames older than this are never looked at again.
constexpr double KeptSeconds = CQualityGovernor::MaxUpHoldSeconds + 1.0;

// NaN or infinity would upset the sorting and the median; a negative GPU time means it is not
// known, and addFrame then counts the wall time alone.
bool isTime(double seconds)
{
    return std::isfinite(seconds) && seconds >= 0.0;
}
} // namespace

void CQualityGovernor::setTargetFps(double fps)
{
    // Infinity is passed over like NaN instead of being clamped to MaxTargetFps.
    if (std::isfinite(fps))
    {
        m_targetFps = std::clamp(fps, MinTargetFps, MaxTargetFps);
        restart();
    }
}

void CQualityGovernor::setMode(EQualityMode mode)
{
    m_mode = mode;
    m_scalePinned = false;
    if (mode != EQualityMode::Auto)
    {
        const QualityLevelSettings& settings = qualityLevelSettings(pinnedLevel(mode));
        m_quality.level = settings.level;
        m_quality.renderScale = settings.renderScale;
    }
    restart();
}

void CQualityGovernor::pinRenderScale(float renderScale)
{
    m_quality.renderScale = quantizedRenderScale(renderScale);
    // The mode is set here directly, since setMode would replace the scale with the level's own.
    m_mode = modeOfLevel(m_quality.level);
    m_scalePinned = true;
    restart();
}

void CQualityGovernor::restart()
{
    m_samples.clear();
    m_lastChange = -1.0;
    m_settle = SettleFrames;
}

bool CQualityGovernor::addFrame(double now, double frameSeconds, double gpuSeconds)
{
    if (m_mode != EQualityMode::Auto || !std::isfinite(now) || !isTime(frameSeconds))
    {
        return false;
    }
    if (m_lastChange < 0.0)
    {
        // Decisions start a change's length after the first frame measured.
        m_lastChange = now;
    }
    if (m_settle > 0)
    {
        --m_settle;
        return false;
    }
    m_samples.push_back({now, isTime(gpuSeconds) ? std::max(frameSeconds, gpuSeconds) : frameSeconds});
    // KeptSeconds is 33, one more than the longest spell tryUp can ask for, so no spell is cut
    // short.
    while (!m_samples.empty() && m_samples.front().time < now - KeptSeconds)
    {
        m_samples.pop_front();
    }
    if (now - m_lastChange < ChangeSeconds)
    {
        return false;
    }
    return tryDown(now) || tryUp(now);
}

// Walks back from the newest frame. With frames a second apart, a one-second window holds only the
// newest, so two older ones are taken to reach MinFrames; the result is smaller only when the
// queue is.
std::size_t CQualityGovernor::recentSorted(double since)
{
    m_sorted.clear();
    for (auto sample = m_samples.rbegin(); sample != m_samples.rend(); ++sample)
    {
        if (sample->time <= since && m_sorted.size() >= static_cast<std::size_t>(MinFrames))
        {
            break;
        }
        m_sorted.push_back(sample->seconds);
    }
    std::sort(m_sorted.begin(), m_sorted.end());
    return m_sorted.size();
}

bool CQualityGovernor::tryDown(double now)
{
    if (recentSorted(now - DownWindowSeconds) < static_cast<std::size_t>(MinFrames))
    {
        return false;
    }
    const std::size_t count = m_sorted.size();
    // Stored even when no change follows, for getMeasuredSeconds.
    m_measured = count % 2 == 1 ? m_sorted[count / 2] : 0.5 * (m_sorted[count / 2 - 1] + m_sorted[count / 2]);
    const float scale = m_quality.renderScale;
    if (m_measured <= budget() * DownThreshold || scale <= lowestRenderScale())
    {
        return false;
    }
    // The scale at which the median would take Aim of the budget, if the frame's cost
    // went with its pixels; rounded down to a step, at least one step and at most
    // MaxDownStep below.
    const double wanted = scale * std::sqrt(budget() * Aim / m_measured);
    // The square root is there because pixels go with the square of the scale: at 30 fps a 40 ms
    // median at scale 1 wants sqrt(30 / 40), about 0.87. The 1e-3 keeps a value that float
    // rounding left just under a step from losing that step.
    float next = std::floor(static_cast<float>(wanted) / RenderScaleStep + 1e-3f) * RenderScaleStep;
    next = std::clamp(next, scale - MaxDownStep, scale - RenderScaleStep);
    change(now, quantizedRenderScale(next), false);
    return true;
}

bool CQualityGovernor::tryUp(double now)
{
    const float scale = m_quality.renderScale;
    // recentSorted must come before the read of m_sorted below. Of 60 times, index 54 is read and
    // five slower ones are ignored; with ten or fewer, it is the slowest itself.
    if (scale >= 1.0f || now - m_lastChange < m_upHold || recentSorted(now - m_upHold) < 2 * MinFrames)
    {
        return false;
    }
    // All but the slowest tenth of the spell's frames, as they would grow at the higher
    // scale, must fit Aim of the budget.
    const double slow = m_sorted[(m_sorted.size() * 9) / 10];
    float chosen = scale;
    for (float next = quantizedRenderScale(scale + RenderScaleStep); next <= scale + MaxUpStep + 1e-4f;
         next = quantizedRenderScale(next + RenderScaleStep))
    {
        // From 0.8 to 1.0 the pixels grow 1.5625 times, or the cost about 2.03 times with a level
        // up, so at 30 fps the slow frame would have to take under about 14.8 ms.
        const double pixels = static_cast<double>(next) * next / (static_cast<double>(scale) * scale);
        const double growth = pixels * (qualityLevelForScale(next) != m_quality.level ? LevelUpGrowth : 1.0);
        if (slow * growth > budget() * Aim)
        {
            break;
        }
        chosen = next;
        if (next >= 1.0f)
        {
            break;
        }
    }
    if (chosen <= scale)
    {
        return false;
    }
    change(now, chosen, true);
    return true;
}

void CQualityGovernor::change(double now, float renderScale, bool up)
{
    if (!up)
    {
        // Must be read before the fields below are overwritten. Repeated failures take the hold
        // from 2 seconds to 4, 8, 16 and 32; steps up leave it alone.
        const bool tookBackAnUp = m_lastChangeUp && now - m_lastChange < FailedUpSeconds;
        m_upHold = tookBackAnUp ? std::min(2.0 * m_upHold, MaxUpHoldSeconds) : UpHoldSeconds;
    }
    m_quality.renderScale = renderScale;
    m_quality.level = qualityLevelForScale(renderScale);
    m_lastChange = now;
    m_lastChangeUp = up;
    m_samples.clear();
    m_settle = SettleFrames;
    ++m_changes;
}

} // namespace halvorn
