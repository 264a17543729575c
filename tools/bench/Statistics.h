#pragma once

#include <vector>

namespace halvorn
{

// Order statistics of a sample; both take a copy because they reorder it.
double median(std::vector<double> values);
// The value below which `fraction` (0 to 1) of the sample lies, nearest rank.
double percentile(std::vector<double> values, double fraction);

} // namespace halvorn

namespace halvorn
{

// How a cost grows when its driver doubles: the factor per doubling of x, from the
// least-squares line through (log2 x, log2 cost). Points with x or cost not above zero
// are left out; 0 when fewer than two distinct x remain.
double growthPerDoubling(const std::vector<double>& x, const std::vector<double>& cost);
// The least-squares slope of cost over x: what one more unit of x costs.
double costPerUnit(const std::vector<double>& x, const std::vector<double>& cost);

} // namespace halvorn
