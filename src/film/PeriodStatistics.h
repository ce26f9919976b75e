#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace kinetra {

// Summary of one value series over a period of stored steps.
struct TSeriesSummary {
    double Minimum = 0;
    double Maximum = 0;
    double Mean = 0; // time-weighted
    double P05 = 0;
    double P95 = 0;
    // Where the minimum and the maximum first occur among the values as given.
    std::size_t MinimumIndex = 0;
    std::size_t MaximumIndex = 0;
};

// Nearest rank of the fraction `p` among `n` values sorted ascending, 1-based: ceil(p·n), at
// least 1 and at most n. 0 for n = 0. The 5 % value of 20 values is the 1st, of 21 the 2nd.
std::size_t NearestRank(double p, std::size_t n);

// Minimum, maximum, the mean of values[i] weighted by weights[i] (the hours each value holds;
// the plain mean when they add up to 0) and the 5 % and 95 % values by nearest rank over the
// values, each counted once whatever its weight. Reorders `values`. All zero for no values.
TSeriesSummary SummariseSeries(std::vector<double>& values, const std::vector<double>& weights);
// The same, with `totalWeight` the weights added up in their order (the same for every series of
// a period, so added once).
TSeriesSummary SummariseSeries(std::vector<double>& values, const std::vector<double>& weights,
                               double totalWeight);
// The same for stored singles as they are, each widened to double.
TSeriesSummary SummariseSeries(std::vector<float>& values, const std::vector<double>& weights,
                               double totalWeight);
// The same for values that `display` made one by one from the stored singles `stored` and that
// keep their order (display(a) <= display(b) when a < b): the ranks are taken among the singles,
// which converts to the same values and selects faster. Reorders `stored`, not `values`.
TSeriesSummary SummariseSeries(const std::vector<double>& values, std::vector<float>& stored,
                               const std::function<double(float)>& display,
                               const std::vector<double>& weights, double totalWeight);

} // namespace kinetra
