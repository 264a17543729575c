/*
 * Turns fog and display-mode values into words through two constant tables, and steps each setting
 * to its successor in a closed cycle.
 */
#include "halvorn/scene/CameraSettingsText.h"

#include <cstddef>
#include <iterator>

namespace halvorn
{

namespace
{
// Indexed by the fog type. nextFogType takes its cycle length from this array, so a name added
// here also lengthens the cycle.
const char* const FogTypeNames[] = {"none", "linear", "exponential", "exponential squared"};
// Indexed by EDisplayMode.
const char* const DisplayModeNames[] = {"final image", "G-buffer colour", "depth",
                                        "normals",     "light buffer",    "god-ray mask"};

template <std::size_t N> const char* nameOf(const char* const (&names)[N], int value)
{
    // The sign is tested first because the cast would turn -1 into a huge index.
    return value >= 0 && static_cast<std::size_t>(value) < N ? names[value] : names[0];
}
} // namespace

const char* fogTypeName(int fogType)
{
    return nameOf(FogTypeNames, fogType);
}

const char* displayModeName(EDisplayMode displayMode)
{
    return nameOf(DisplayModeNames, static_cast<int>(displayMode));
}

int nextFogType(int fogType)
{
    constexpr int FogTypeCount = static_cast<int>(std::size(FogTypeNames));
    // With four names, 0 to 2 step up by one, and 3 wraps to 0.
    return (fogType >= 0 && fogType < FogTypeCount - 1) ? fogType + 1 : 0;
}

EDisplayMode nextDisplayMode(EDisplayMode mode)
{
    // The light buffer (4) comes before the normals (3) here, so adding one to the value would
    // give another order.
    switch (mode)
    {
    case EDisplayMode::FinalImage:
        return EDisplayMode::GBufferColour;
    case EDisplayMode::GBufferColour:
        return EDisplayMode::Depth;
    case EDisplayMode::Depth:
        return EDisplayMode::LightBuffer;
    case EDisplayMode::LightBuffer:
        return EDisplayMode::Normals;
    case EDisplayMode::Normals:
        return EDisplayMode::GodRayMask;
    default:
        return EDisplayMode::FinalImage;
    }
}

} // namespace halvorn
