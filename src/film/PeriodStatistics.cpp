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

template <typename Value>
void TSeriesSpread::Add(const Value* values, const double* weights, std::size_t n) {
    // Summed in locals: the members could share memory with `weights` as far as the compiler
    // knows, which would send every sum through memory.
    TSeriesSummary summary = m_summary;
    double weighted = m_weighted;
    double plain = m_plain;
    std::size_t count = m_count;
    for (std::size_t i = 0; i < n; ++i, ++count) {
        const double v = double(values[i]);
        if (count == 0)
            summary.Minimum = summary.Maximum = v;
        if (v < summary.Minimum) {
            summary.Minimum = v;
            summary.MinimumIndex = count;
        }
        if (v > summary.Maximum) {
            summary.Maximum = v;
            summary.MaximumIndex = count;
        }
        weighted += weights[i] * v;
        plain += v;
    }
    m_summary = summary;
    m_weighted = weighted;
    m_plain = plain;
    m_count = count;
}

template void TSeriesSpread::Add(const double*, const double*, std::size_t);
template void TSeriesSpread::Add(const float*, const double*, std::size_t);

TSeriesSummary TSeriesSpread::Summary(double totalWeight) const {
    if (m_count == 0)
        return {};
    TSeriesSummary summary = m_summary;
    summary.Mean = totalWeight > 0 ? m_weighted / totalWeight : m_plain / double(m_count);
    return summary;
}

namespace {

template <typename Value>
TSeriesSummary spread(const std::vector<Value>& values, const std::vector<double>& weights,
                      double totalWeight) {
    TSeriesSpread spread;
    spread.Add(values.data(), weights.data(), values.size());
    return spread.Summary(totalWeight);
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

} // namespace kinetra
