/*
 * Checks the table of quality levels from three sides: its scale ranges must split the whole scale
 * without gap or overlap, its costs must fall from level to level, and the README must show the
 * same numbers. The expected README cells are built from qualityLevelSettings, so a change to the
 * table fails here until the README follows. The High row is also pinned to fixed numbers, and the
 * mode names are read and written back.
 */
#include "halvorn/graphics/QualityLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace halvorn
{

TEST(QualityLevels, EveryStepOfTheScaleBelongsToTheOneLevelWhoseRangeHoldsIt)
{
    int steps = 0;
    // Adding the step over and over gathers rounding error, so the bound lies a little above 1;
    // with a bound of exactly 1 the last step could be missed.
    for (float scale = lowestRenderScale(); scale <= 1.0001f; scale += RenderScaleStep, ++steps)
    {
        const float stepped = quantizedRenderScale(scale);
        // Counts the levels whose range holds the step: 0 means a gap between ranges, 2 an
        // overlap. The slack of 1e-4 at both ends lets a bound that is off by float rounding still
        // match.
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
    // The row of the next higher level, null on the first turn. The walk runs from High down, so
    // each comparison is between neighbouring levels.
    const QualityLevelSettings* above = nullptr;
    for (EQualityLevel level : {EQualityLevel::High, EQualityLevel::Medium, EQualityLevel::Low})
    {
        const QualityLevelSettings& row = qualityLevelSettings(level);
        EXPECT_EQ(row.level, level);
        EXPECT_EQ(qualityLevelForScale(row.renderScale), level) << row.name;
        // An exact comparison: a level's own scale must already lie on the grid of steps, so that
        // quantizing leaves it as it is.
        EXPECT_EQ(quantizedRenderScale(row.renderScale), row.renderScale) << row.name;
        if (above != nullptr)
        {
            EXPECT_LT(row.maxRenderScale, above->minRenderScale) << row.name;
            EXPECT_LT(row.shadowMapSize, above->shadowMapSize) << row.name;
            EXPECT_LT(row.shadowCubeSize, above->shadowCubeSize) << row.name;
            // Compares the enumerators' numbers: a lower level must have the larger one, so
            // reordering EShadowTaps affects this check.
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
        // Starts at Medium, and the refused rows expect Medium, so a parser that writes its output
        // before refusing the text would fail if it wrote something else.
        EQualityMode mode = EQualityMode::Medium;
        EXPECT_EQ(parseQualityMode(row.text, mode), row.read) << "'" << row.text << "'";
        EXPECT_EQ(mode, row.mode) << "'" << row.text << "'";
        if (row.read)
        {
            EXPECT_EQ(std::string(qualityModeName(mode)), row.text);
        }
    }
    // A scale that is not a number falls back to full size.
    EXPECT_EQ(quantizedRenderScale(std::nanf("")), 1.0f);
}

namespace
{
// The cells after the row's name of the README's quality table, high first.
std::vector<std::string> readmeRow(const std::string& readme, const std::string& name)
{
    std::vector<std::string> cells;
    // The header row has no name: "| | high | ...".
    const std::size_t start = readme.find(name.empty() ? "\n| |" : "\n| " + name + " |");
    if (start == std::string::npos)
    {
        return cells;
    }
    std::istringstream line(readme.substr(start + 1, readme.find('\n', start + 1) - start - 1));
    std::string cell;
    // Drops the empty text before the first bar, then the name. From "| low | 1 | 2 |" the loop
    // below gets "1" and "2".
    std::getline(line, cell, '|');
    std::getline(line, cell, '|');
    while (std::getline(line, cell, '|'))
    {
        const std::size_t first = cell.find_first_not_of(' ');
        cells.push_back(
            first == std::string::npos ? "" : cell.substr(first, cell.find_last_not_of(' ') - first + 1));
    }
    // Spaces after the closing bar read as one more, blank cell.
    if (!cells.empty() && cells.back().empty())
    {
        cells.pop_back();
    }
    return cells;
}

std::string scaleText(float scale)
{
    char text[16];
    // "%.2g" drops trailing zeros and would print 1 for full scale, so that value has its own
    // format: 1 gives "1.0", 0.75 gives "0.75".
    std::snprintf(text, sizeof(text), scale == 1.0f ? "%.1f" : "%.2g", static_cast<double>(scale));
    return text;
}
} // namespace

// The README's table of the levels says what the code's table holds.
TEST(QualityLevels, TheReadmeTableListsTheLevelsAsTheyAre)
{
    // If the file cannot be opened the text stays empty, no row is found and the comparisons fail.
    std::ifstream file(std::string(HALVORN_SOURCE_DIR) + "/README.md");
    std::stringstream text;
    text << file.rdbuf();
    const std::string readme = text.str();
    EXPECT_EQ(readmeRow(readme, ""), (std::vector<std::string>{"high", "medium", "low"}));
    std::vector<std::string> scales;
    std::vector<std::string> ranges;
    std::vector<std::string> maps;
    std::vector<std::string> cubes;
    for (EQualityLevel level : {EQualityLevel::High, EQualityLevel::Medium, EQualityLevel::Low})
    {
        const QualityLevelSettings& row = qualityLevelSettings(level);
        scales.push_back(scaleText(row.renderScale));
        // The escapes are the UTF-8 bytes of an en dash here and of a multiplication sign below,
        // as the README writes them.
        ranges.push_back(scaleText(row.minRenderScale) + "\xE2\x80\x93" + scaleText(row.maxRenderScale));
        maps.push_back(std::to_string(row.shadowMapSize) + " \xC3\x97 " + std::to_string(row.shadowMapSize));
        cubes.push_back(std::to_string(row.shadowCubeSize) + " \xC3\x97 " +
                        std::to_string(row.shadowCubeSize));
    }
    EXPECT_EQ(readmeRow(readme, "render scale (of the window, per side)"), scales);
    EXPECT_EQ(readmeRow(readme, "the governor's range at the level"), ranges);
    EXPECT_EQ(readmeRow(readme, "sun's shadow map"), maps);
    EXPECT_EQ(readmeRow(readme, "point light's shadow cube faces"), cubes);
}

} // namespace halvorn
