#pragma once

#include <vector>

namespace halvorn
{

// Order statistics of a sample; both take a copy because they reorder it.
double median(std::vector<double> values);
// The value below which `fraction` (0 to 1) of the sample lies, nearest rank.
double percentile(std::vector<double> values, double fraction);

} // namespace halvorn
