#include "film/PeriodStatistics.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace kinetra {

std::size_t NearestRank(double p, std::size_t n) {
    if (n == 0)
        return 0;
    // p·n in double is exact enough for the fractions used (0.05, 0.95) up to billions of steps;
    // the small tolerance keeps 0.05·20 at rank 1 although 0.05 is not exact in binary.
    const double product = p * double(n);
    auto rank = std::size_t(std::ceil(product - 1e-9 * product));
    return std::clamp<std::size_t>(rank, 1, n);
}

TSeriesSummary SummariseSeries(std::vector<double>& values, const std::vector<double>& weights) {
    double total = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
        total += weights[i];
    return SummariseSeries(values, weights, total);
}

namespace {

// Minimum, maximum and mean of a summary.
template <typename Value>
TSeriesSummary spread(const std::vector<Value>& values, const std::vector<double>& weights,
                      double totalWeight) {
    TSeriesSummary summary;
    const std::size_t n = values.size();
    if (n == 0)
        return summary;
    double weighted = 0;
    summary.Minimum = values[0];
    summary.Maximum = values[0];
    for (std::size_t i = 0; i < n; ++i) {
        const double v = double(values[i]);
        if (v < summary.Minimum) {
            summary.Minimum = v;
            summary.MinimumIndex = i;
        }
        if (v > summary.Maximum) {
            summary.Maximum = v;
            summary.MaximumIndex = i;
        }
        weighted += weights[i] * v;
    }
    if (totalWeight > 0) {
        summary.Mean = weighted / totalWeight;
    } else {
        double plain = 0;
        for (const Value v : values)
            plain += double(v);
        summary.Mean = plain / double(n);
    }
    return summary;
}

// The 5 % and 95 % values by nearest rank; reorders `values`, which are not empty.
template <typename Value> std::pair<Value, Value> nearestRanks(std::vector<Value>& values) {
    const std::size_t n = values.size();
    const auto low = values.begin() + std::ptrdiff_t(NearestRank(0.05, n) - 1);
    std::nth_element(values.begin(), low, values.end());
    const Value lowValue = *low;
    // Everything after the 5 % value is at least as large: the 95 % value lies among them.
    const auto high = values.begin() + std::ptrdiff_t(NearestRank(0.95, n) - 1);
    std::nth_element(low, high, values.end());
    return {lowValue, *high};
}

} // namespace

TSeriesSummary SummariseSeries(std::vector<double>& values, const std::vector<double>& weights,
                               double totalWeight) {
    TSeriesSummary summary = spread(values, weights, totalWeight);
    if (!values.empty())
        std::tie(summary.P05, summary.P95) = nearestRanks(values);
    return summary;
}

TSeriesSummary SummariseSeries(std::vector<float>& values, const std::vector<double>& weights,
                               double totalWeight) {
    TSeriesSummary summary = spread(values, weights, totalWeight);
    if (!values.empty()) {
        const auto [low, high] = nearestRanks(values);
        summary.P05 = double(low);
        summary.P95 = double(high);
    }
    return summary;
}

TSeriesSummary SummariseSeries(const std::vector<double>& values, std::vector<float>& stored,
                               const std::function<double(float)>& display,
                               const std::vector<double>& weights, double totalWeight) {
    TSeriesSummary summary = spread(values, weights, totalWeight);
    if (!stored.empty()) {
        const auto [low, high] = nearestRanks(stored);
        summary.P05 = display(low);
        summary.P95 = display(high);
    }
    return summary;
}

} // namespace kinetra
