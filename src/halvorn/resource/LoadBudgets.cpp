#include "halvorn/resource/LoadBudgets.h"

#include <cstdio>

namespace halvorn
{

namespace
{
LoadBudgets& budgets()
{
    static LoadBudgets value;
    return value;
}
} // namespace

const LoadBudgets& getLoadBudgets()
{
    return budgets();
}

void setLoadBudgets(const LoadBudgets& value)
{
    budgets() = value;
}

std::uint64_t textureBytesOf(std::uint64_t width, std::uint64_t height, unsigned channels)
{
    // RGB is stored as four bytes a texel, as RGBA is.
    const std::uint64_t texel = channels == 1 ? 1 : 4;
    const std::uint64_t level = width * height * texel;
    return level + level / 3;
}

std::string describeBytes(std::uint64_t bytes)
{
    const double value = static_cast<double>(bytes);
    char text[32];
    // Below 10 GiB in MiB, so that a total just past a budget of whole gibibytes reads apart.
    if (bytes >= (10ull << 30))
    {
        std::snprintf(text, sizeof text, "%.1f GiB", value / (1ull << 30));
    }
    else if (bytes >= (1ull << 20))
    {
        std::snprintf(text, sizeof text, "%.1f MiB", value / (1ull << 20));
    }
    else
    {
        std::snprintf(text, sizeof text, "%.1f KiB", value / (1ull << 10));
    }
    return text;
}

} // namespace halvorn
