#include "halvorn/graphics/QualityLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace halvorn
{

TEST(QualityLevels, EveryStepOfTheScaleBelongsToTheOneLevelWhoseRangeHoldsIt)
{
    int steps = 0;
    for (float scale = lowestRenderScale(); scale <= 1.0001f; scale += RenderScaleStep, ++steps)
    {
        const float stepped = quantizedRenderScale(scale);
        int holding = 0;
        for (EQualityLevel level : {EQualityLevel::Low, EQualityLevel::Medium, EQualityLevel::High})
        {
            const QualityLevelSettings& row = qualityLevelSettings(level);
            if (stepped >= row.minRenderScale - 1e-4f && stepped <= row.maxRenderScale + 1e-4f)
            {
                ++holding;
                EXPECT_EQ(qualityLevelForScale(stepped), level) << stepped;
            }
        }
        EXPECT_EQ(holding, 1) << stepped;
    }
    EXPECT_EQ(steps, 15);
}

TEST(QualityLevels, EachLevelDrawsAtItsOwnScaleAndLowerLevelsSpendLess)
{
    const QualityLevelSettings* above = nullptr;
    for (EQualityLevel level : {EQualityLevel::High, EQualityLevel::Medium, EQualityLevel::Low})
    {
        const QualityLevelSettings& row = qualityLevelSettings(level);
        EXPECT_EQ(row.level, level);
        EXPECT_EQ(qualityLevelForScale(row.renderScale), level) << row.name;
        EXPECT_EQ(quantizedRenderScale(row.renderScale), row.renderScale) << row.name;
        if (above != nullptr)
        {
            EXPECT_LT(row.maxRenderScale, above->minRenderScale) << row.name;
            EXPECT_LT(row.shadowMapSize, above->shadowMapSize) << row.name;
            EXPECT_LT(row.shadowCubeSize, above->shadowCubeSize) << row.name;
            EXPECT_GT(static_cast<int>(row.shadowTaps), static_cast<int>(above->shadowTaps)) << row.name;
        }
        above = &row;
    }
    // The full look: today's frame, pixel for pixel.
    const QualityLevelSettings& high = qualityLevelSettings(EQualityLevel::High);
    EXPECT_EQ(high.renderScale, 1.0f);
    EXPECT_EQ(high.maxRenderScale, 1.0f);
    EXPECT_EQ(high.shadowMapSize, 4096);
    EXPECT_EQ(high.shadowCubeSize, 1024);
    EXPECT_EQ(high.shadowTaps, EShadowTaps::Wide);
}

TEST(QualityLevels, ModesAreReadByTheirNamesOnly)
{
    struct Row
    {
        const char* text;
        bool read;
        EQualityMode mode;
    };
    const Row rows[] = {
        {"auto", true, EQualityMode::Auto},     {"high", true, EQualityMode::High},
        {"medium", true, EQualityMode::Medium}, {"low", true, EQualityMode::Low},
        {"High", false, EQualityMode::Medium},  {" low", false, EQualityMode::Medium},
        {"", false, EQualityMode::Medium},      {"ultra", false, EQualityMode::Medium},
    };
    for (const Row& row : rows)
    {
        EQualityMode mode = EQualityMode::Medium;
        EXPECT_EQ(parseQualityMode(row.text, mode), row.read) << "'" << row.text << "'";
        EXPECT_EQ(mode, row.mode) << "'" << row.text << "'";
        if (row.read)
        {
            EXPECT_EQ(std::string(qualityModeName(mode)), row.text);
        }
    }
    EXPECT_EQ(quantizedRenderScale(std::nanf("")), 1.0f);
}

} // namespace halvorn
