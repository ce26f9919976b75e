#include "film/PeriodStatistics.h"

#include <algorithm>
#include <cmath>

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

TSeriesSummary SummariseSeries(std::vector<double>& values, const std::vector<double>& weights,
                               double totalWeight) {
    TSeriesSummary summary;
    const std::size_t n = values.size();
    if (n == 0)
        return summary;
    double weighted = 0;
    summary.Minimum = values[0];
    summary.Maximum = values[0];
    for (std::size_t i = 0; i < n; ++i) {
        const double v = values[i];
        summary.Minimum = std::min(summary.Minimum, v);
        summary.Maximum = std::max(summary.Maximum, v);
        weighted += weights[i] * v;
    }
    if (totalWeight > 0) {
        summary.Mean = weighted / totalWeight;
    } else {
        double plain = 0;
        for (const double v : values)
            plain += v;
        summary.Mean = plain / double(n);
    }
    const auto low = values.begin() + std::ptrdiff_t(NearestRank(0.05, n) - 1);
    std::nth_element(values.begin(), low, values.end());
    summary.P05 = *low;
    // Everything after the 5 % value is at least as large: the 95 % value lies among them.
    const auto high = values.begin() + std::ptrdiff_t(NearestRank(0.95, n) - 1);
    std::nth_element(low, high, values.end());
    summary.P95 = *high;
    return summary;
}

} // namespace kinetra
