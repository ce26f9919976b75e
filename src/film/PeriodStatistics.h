#pragma once

#include <cstddef>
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

// Minimum, maximum and time-weighted mean of a series whose values are handed over in runs, in
// their order.
class TSeriesSpread {
public:
    // Adds values[i], which holds for weights[i] hours, for i < n.
    template <typename Value> void Add(const Value* values, const double* weights, std::size_t n);
    // Minimum and maximum with where they first occur, and the mean of the values weighted by
    // their weights over `totalWeight` (the plain mean when that is not above 0). All zero for
    // no values.
    TSeriesSummary Summary(double totalWeight) const;

private:
    TSeriesSummary m_summary;
    double m_weighted = 0;
    double m_plain = 0;
    std::size_t m_count = 0;
};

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

} // namespace kinetra
