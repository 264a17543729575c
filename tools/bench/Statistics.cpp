/*
 * Reduces measured samples to single figures: order statistics for one sample, and least-squares
 * slopes for a cost against what drives it. Input that allows no answer gives 0 instead of an
 * error.
 */
#include "tools/bench/Statistics.h"

#include <algorithm>
#include <cmath>

namespace halvorn
{

double median(std::vector<double> values)
{
    // Nearest rank does not average the middle pair: 1, 2, 3, 4 gives 2.
    return percentile(std::move(values), 0.5);
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    const double rank = std::ceil(fraction * static_cast<double>(values.size()));
    // The clamp keeps fraction 0 on the smallest value. For ten values, 0.95 gives rank 10 and
    // index 9.
    const std::size_t index = static_cast<std::size_t>(std::clamp(rank, 1.0, double(values.size()))) - 1;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(index), values.end());
    return values[index];
}

} // namespace halvorn

namespace halvorn
{

namespace
{
double slope(const std::vector<double>& x, const std::vector<double>& y)
{
    // The caller must pass a y at least as long as x.
    const std::size_t n = x.size();
    if (n < 2)
        return 0.0;
    double meanX = 0.0;
    double meanY = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        meanX += x[i];
        meanY += y[i];
    }
    meanX /= static_cast<double>(n);
    meanY /= static_cast<double>(n);
    double covariance = 0.0;
    double variance = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        covariance += (x[i] - meanX) * (y[i] - meanY);
        variance += (x[i] - meanX) * (x[i] - meanX);
    }
    // The variance is zero when all x are equal, where no slope exists.
    return variance > 0.0 ? covariance / variance : 0.0;
}
} // namespace

double growthPerDoubling(const std::vector<double>& x, const std::vector<double>& cost)
{
    std::vector<double> logX;
    std::vector<double> logCost;
    for (std::size_t i = 0; i < std::min(x.size(), cost.size()); ++i)
    {
        if (x[i] <= 0.0 || cost[i] <= 0.0)
            continue;
        logX.push_back(std::log2(x[i]));
        logCost.push_back(std::log2(cost[i]));
    }
    // Without this check the slope's 0 would come out as exp2(0) = 1, which reads as a cost that
    // does not grow.
    if (logX.empty() ||
        *std::min_element(logX.begin(), logX.end()) == *std::max_element(logX.begin(), logX.end()))
        return 0.0;
    // Costs 1, 4, 16 at x = 1000, 4000, 16000 have slope 1, so a factor of 2 per doubling.
    return std::exp2(slope(logX, logCost));
}

double costPerUnit(const std::vector<double>& x, const std::vector<double>& cost)
{
    const std::size_t n = std::min(x.size(), cost.size());
    return slope(std::vector<double>(x.begin(), x.begin() + static_cast<long>(n)),
                 std::vector<double>(cost.begin(), cost.begin() + static_cast<long>(n)));
}

} // namespace halvorn
