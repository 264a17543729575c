/*
 * Maps quality modes, levels, their names and render scales onto one another. A constant table,
 * indexed by a level's integer value, supplies names, scale ranges and shadow settings; a free
 * scale is rounded and clamped, or matched to a level by the table's ranges. Nothing here keeps
 * state, so calls may come in any order.
 */
#include "halvorn/graphics/QualityLevels.h"

#include <algorithm>
#include <cmath>

namespace halvorn
{

namespace
{
// Lowest level first. The governor's ranges meet one step apart, so that every scale it
// can choose belongs to exactly one level.
const QualityLevelSettings QualityTable[QualityLevelCount] = {
    {EQualityLevel::Low, "low", 0.5f, 0.3f, 0.55f, 1024, 256, EShadowTaps::One},
    {EQualityLevel::Medium, "medium", 0.75f, 0.6f, 0.8f, 2048, 512, EShadowTaps::Four},
    {EQualityLevel::High, "high", 1.0f, 0.85f, 1.0f, 4096, 1024, EShadowTaps::Wide},
};
} // namespace

const QualityLevelSettings& qualityLevelSettings(EQualityLevel level)
{
    // The index relies on the rows standing in enum order; an out-of-range value gets the nearest
    // row instead of reading past the table.
    const int index = std::clamp(static_cast<int>(level), 0, QualityLevelCount - 1);
    return QualityTable[index];
}

EQualityLevel qualityLevelForScale(float renderScale)
{
    // Halfway between one level's top and the next one's bottom belongs to the upper.
    for (int i = QualityLevelCount - 1; i > 0; --i)
    {
        // The boundaries come to 0.825 for High and 0.575 for Medium, so 0.7 is Medium. NaN fails
        // both comparisons and ends as Low.
        const float boundary = 0.5f * (QualityTable[i].minRenderScale + QualityTable[i - 1].maxRenderScale);
        if (renderScale >= boundary)
        {
            return QualityTable[i].level;
        }
    }
    return QualityTable[0].level;
}

const char* qualityLevelName(EQualityLevel level)
{
    return qualityLevelSettings(level).name;
}

const char* qualityModeName(EQualityMode mode)
{
    return mode == EQualityMode::Auto ? "auto" : qualityLevelName(pinnedLevel(mode));
}

bool parseQualityMode(const std::string& text, EQualityMode& mode)
{
    for (EQualityMode candidate :
         {EQualityMode::Auto, EQualityMode::High, EQualityMode::Medium, EQualityMode::Low})
    {
        // Exact, case-sensitive match with the names written out, so a written mode reads back as
        // itself.
        if (text == qualityModeName(candidate))
        {
            mode = candidate;
            return true;
        }
    }
    return false;
}

EQualityLevel pinnedLevel(EQualityMode mode)
{
    switch (mode)
    {
    case EQualityMode::Low:
        return EQualityLevel::Low;
    case EQualityMode::Medium:
        return EQualityLevel::Medium;
    default:
        return EQualityLevel::High;
    }
}

EQualityMode modeOfLevel(EQualityLevel level)
{
    switch (level)
    {
    case EQualityLevel::Low:
        return EQualityMode::Low;
    case EQualityLevel::Medium:
        return EQualityMode::Medium;
    default:
        return EQualityMode::High;
    }
}

float lowestRenderScale()
{
    return QualityTable[0].minRenderScale;
}

float quantizedRenderScale(float renderScale)
{
    // std::clamp would let NaN through.
    if (!std::isfinite(renderScale))
    {
        return 1.0f;
    }
    // 0.62 is 12.4 steps, rounded to 12, hence 0.6; 0.1 is raised to 0.3.
    const float steps = std::round(renderScale / RenderScaleStep);
    return std::clamp(steps * RenderScaleStep, lowestRenderScale(), 1.0f);
}

int scaledSide(int side, float renderScale)
{
    // Sides of 0 or less return unchanged instead of becoming 1.
    if (renderScale >= 1.0f || side <= 1)
    {
        return side;
    }
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(side) * renderScale)));
}

} // namespace halvorn
