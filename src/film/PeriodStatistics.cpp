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
    TSeriesSummary summary;
    const std::size_t n = values.size();
    if (n == 0)
        return summary;
    double weighted = 0;
    double total = 0;
    double plain = 0;
    summary.Minimum = values[0];
    summary.Maximum = values[0];
    for (std::size_t i = 0; i < n; ++i) {
        const double v = values[i];
        summary.Minimum = std::min(summary.Minimum, v);
        summary.Maximum = std::max(summary.Maximum, v);
        weighted += weights[i] * v;
        total += weights[i];
        plain += v;
    }
    summary.Mean = total > 0 ? weighted / total : plain / double(n);
    const auto nth = [&](double p) {
        const auto at = values.begin() + std::ptrdiff_t(NearestRank(p, n) - 1);
        std::nth_element(values.begin(), at, values.end());
        return *at;
    };
    summary.P05 = nth(0.05);
    summary.P95 = nth(0.95);
    return summary;
}

} // namespace kinetra
