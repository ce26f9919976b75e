#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kinetra {

// The values at nearest ranks (NearestRank) of many series that are too long to keep: the caller
// hands every value of every series over in passes (in any order, the same values each pass),
// and each pass narrows, per rank, the range of the values' bit patterns that holds it, with a
// histogram, until the values left in the range are few enough to be kept and selected. Memory
// stays bounded whatever the length of the series; most series need two passes.
//
// Values are ordered as IEEE 754 totalOrder: -0 below +0, NaN with the sign bit below every
// number, other NaN above.
class TNearestRanks {
public:
    // Values kept in one pass over all series together (16 MiB); ranks whose ranges hold more
    // are narrowed by a further histogram instead.
    static constexpr std::size_t kKeptValues = std::size_t(2) << 20;

    // `fractions` are the p of NearestRank(p, n), the same for every series.
    TNearestRanks(std::size_t seriesCount, std::vector<double> fractions,
                  std::size_t keptValues = kKeptValues);
    ~TNearestRanks();

    // True until every rank is found; the first pass is always needed.
    bool NeedsPass() const;
    void StartPass();
    // Whether this pass needs the values of `series` at all.
    bool Wants(std::size_t series) const;
    // More values of `series` in this pass. Calls for different series may run at the same time.
    void Add(std::size_t series, std::span<const double> values);
    // The same for singles, each widened to double.
    void Add(std::size_t series, std::span<const float> values);
    // Throws std::runtime_error when a range holds other values than in the pass before.
    void EndPass();

    // The value at fractions[k] of `series`, once no pass is needed. 0 for a series without
    // values.
    double Value(std::size_t series, std::size_t k) const;

private:
    struct Window;
    struct Rank;
    struct Series;

    template <typename Number> void add(std::size_t series, std::span<const Number> values);
    template <typename Number>
    static void addToTwo(std::vector<Window>& windows, std::span<const Number> values);

    std::vector<Series> m_series;
    std::size_t m_keptValues;
    bool m_first = true;
};

} // namespace kinetra
