#include "film/NearestRanks.h"

#include "film/PeriodStatistics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace kinetra {

namespace {

// Bins of a histogram: 8 KiB of counts per rank being narrowed.
constexpr int kBinBits = 11;
constexpr std::uint64_t kBins = std::uint64_t(1) << kBinBits;
constexpr std::uint64_t kSign = std::uint64_t(1) << 63;
constexpr std::uint64_t kAll = ~std::uint64_t(0);
// The first pass counts each value plus kOffset: around zero, where the temperatures and
// dewpoints of building films cross, the bit patterns of the values themselves change by orders
// of magnitude, those of the sums evenly. Sums round together values the later passes tell
// apart.
constexpr double kOffset = 65536;

// The bit pattern of `value` as an unsigned number that orders as the values do.
std::uint64_t orderKey(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return bits & kSign ? ~bits : bits | kSign;
}

// A key of the first pass: it never decreases as the value grows, so the values of one of its
// ranges are a range of values too. NaN stays as it is, beyond both infinities.
std::uint64_t firstKey(double value) {
    return orderKey(std::isnan(value) ? value : value + kOffset);
}

double keyValue(std::uint64_t key) {
    return std::bit_cast<double>(key & kSign ? key & ~kSign : ~key);
}

std::uint64_t alignDown(std::uint64_t key, int shift) {
    return key >> shift << shift;
}

} // namespace

// The keys in [lo, hi] of the values of one series whose first-pass keys lie in [firstLo,
// firstHi], in one pass: either kept, or counted in kBins bins of
// 2^shift keys from `base`. The bins start at the first key seen and widen as keys beyond them
// arrive, so that their width follows the spread of the values actually met.
struct TNearestRanks::Window {
    std::uint64_t firstLo = 0;
    std::uint64_t firstHi = kAll;
    std::uint64_t lo = 0;
    std::uint64_t hi = kAll;
    bool keep = false;
    std::vector<std::uint64_t> keys;
    std::vector<std::uint32_t> counts;
    std::uint64_t base = 0;
    int shift = 0;
    std::uint64_t least = 0; // the smallest and largest key counted
    std::uint64_t most = 0;
    std::size_t count = 0;

    void take(std::uint64_t key) {
        if (key < lo || key > hi)
            return;
        if (keep)
            keys.push_back(key);
        else
            tally(key);
    }

    void tally(std::uint64_t key) {
        if (key < base || (key - base) >> shift >= kBins || count == 0)
            cover(key);
        least = std::min(least, key);
        most = std::max(most, key);
        ++counts[(key - base) >> shift];
        ++count;
    }

    // tally of the first-pass key of each value, with the bins' bounds held in registers
    // between the seldom calls of cover.
    template <typename Number> void tallyFirst(std::span<const Number> values) {
        std::uint64_t low = least;
        std::uint64_t high = most;
        std::uint64_t start = base;
        int width = shift;
        std::size_t n = count;
        std::uint32_t* bins = counts.data();
        for (const Number v : values) {
            const std::uint64_t key = firstKey(double(v));
            if (key < start || (key - start) >> width >= kBins || n == 0) {
                least = low;
                most = high;
                count = n;
                cover(key);
                low = least;
                high = most;
                start = base;
                width = shift;
                bins = counts.data();
            }
            low = std::min(low, key);
            high = std::max(high, key);
            ++bins[(key - start) >> width];
            ++n;
        }
        least = low;
        most = high;
        count = n;
    }

    void cover(std::uint64_t key);
};

// Bins, aligned to their width, that hold the keys counted and `key`; the counts move into
// them whole, since each old bin lies inside one new bin. The narrowest such bins, so that
// every pass narrows a range that holds more than one pattern, placed with all their room
// on the side of `key`: values that drift (a season) then seldom move them again. The first key
// starts bins one key wide.
void TNearestRanks::Window::cover(std::uint64_t key) {
    if (count == 0) {
        base = least = most = key;
        shift = 0;
        return;
    }
    const bool down = key < base;
    const std::uint64_t low = std::min(least, key);
    const std::uint64_t high = std::max(most, key);
    int wider = shift;
    std::uint64_t start = 0;
    // At 64 - kBinBits every key fits, so the loop ends.
    for (;; ++wider) {
        if (down) {
            const std::uint64_t top = alignDown(high, wider);
            const std::uint64_t room = (kBins - 1) << wider;
            start = top > room ? top - room : 0;
            if (start <= low)
                break;
        } else {
            start = alignDown(low, wider);
            if ((high - start) >> wider < kBins)
                break;
        }
    }
    std::vector<std::uint32_t> moved(kBins, 0);
    for (std::uint64_t b = (least - base) >> shift; b <= (most - base) >> shift; ++b)
        moved[(base + (b << shift) - start) >> wider] += counts[b];
    counts = std::move(moved);
    base = start;
    shift = wider;
}

struct TNearestRanks::Rank {
    double fraction = 0;
    std::size_t rank = 0; // 1-based; known after the first pass
    // The first-pass keys and the keys that hold the rank, the values below them and the values
    // among them (after the first pass).
    std::uint64_t firstLo = 0;
    std::uint64_t firstHi = kAll;
    std::uint64_t lo = 0;
    std::uint64_t hi = kAll;
    std::size_t below = 0;
    std::size_t inRange = 0;
    bool found = false;
    double value = 0;
    std::size_t window = 0; // in this pass

    void settle(std::uint64_t key) {
        found = true;
        value = keyValue(key);
    }

    // The keys of the bin that holds the rank, of those counted.
    std::pair<std::uint64_t, std::uint64_t> bin(const Window& w) {
        const std::size_t wanted = rank - below;
        std::size_t before = 0;
        std::size_t b = 0;
        while (before + w.counts[b] < wanted)
            before += w.counts[b++];
        below += before;
        inRange = w.counts[b];
        const std::uint64_t first = w.base + (std::uint64_t(b) << w.shift);
        const std::uint64_t width = (std::uint64_t(1) << w.shift) - 1;
        return {std::max(first, w.least), std::min(first > ~width ? kAll : first + width, w.most)};
    }

    void narrowFirst(const Window& w) { std::tie(firstLo, firstHi) = bin(w); }

    void narrow(const Window& w) {
        std::tie(lo, hi) = bin(w);
        if (lo == hi)
            settle(lo);
    }

    void select(Window& w) {
        const auto at = w.keys.begin() + std::ptrdiff_t(rank - below - 1);
        std::nth_element(w.keys.begin(), at, w.keys.end());
        settle(*at);
    }
};

struct TNearestRanks::Series {
    std::vector<Rank> ranks;
    std::vector<Window> windows;
};

TNearestRanks::TNearestRanks(std::size_t seriesCount, std::vector<double> fractions,
                             std::size_t keptValues)
    : m_series(seriesCount)
    , m_keptValues(keptValues) {
    for (Series& series : m_series)
        for (const double p : fractions)
            series.ranks.push_back(Rank{.fraction = p});
}

TNearestRanks::~TNearestRanks() = default;

bool TNearestRanks::NeedsPass() const {
    if (m_first)
        return true;
    return std::ranges::any_of(m_series, [](const Series& s) {
        return std::ranges::any_of(s.ranks, [](const Rank& r) { return !r.found; });
    });
}

void TNearestRanks::StartPass() {
    // Ranks of a series that share their range share its window.
    std::vector<std::pair<std::size_t, Window*>> sizes;
    for (Series& series : m_series) {
        series.windows.clear();
        for (Rank& rank : series.ranks) {
            if (rank.found)
                continue;
            const auto same = std::ranges::find_if(series.windows, [&](const Window& w) {
                return w.firstLo == rank.firstLo && w.firstHi == rank.firstHi && w.lo == rank.lo &&
                       w.hi == rank.hi;
            });
            rank.window = std::size_t(same - series.windows.begin());
            if (same == series.windows.end()) {
                Window& window = series.windows.emplace_back();
                window.firstLo = rank.firstLo;
                window.firstHi = rank.firstHi;
                window.lo = rank.lo;
                window.hi = rank.hi;
            }
        }
        for (Rank& rank : series.ranks)
            if (!rank.found && !m_first)
                sizes.emplace_back(rank.inRange, &series.windows[rank.window]);
    }
    // The smallest ranges are kept, as many as fit.
    std::ranges::sort(sizes, {}, &std::pair<std::size_t, Window*>::first);
    std::size_t kept = 0;
    for (auto& [size, window] : sizes) {
        if (window->keep)
            continue;
        if (kept + size <= m_keptValues) {
            kept += size;
            window->keep = true;
            window->keys.reserve(size);
        }
    }
    for (Series& series : m_series)
        for (Window& w : series.windows)
            if (!w.keep)
                w.counts.assign(kBins, 0);
}

bool TNearestRanks::Wants(std::size_t series) const {
    return !m_series[series].windows.empty();
}

void TNearestRanks::Add(std::size_t series, std::span<const double> values) {
    add(series, values);
}

void TNearestRanks::Add(std::size_t series, std::span<const float> values) {
    add(series, values);
}

// The common case of one or two windows (the low and the high rank), with their bounds held in
// registers: most values lie outside both and are passed over at a few comparisons.
template <typename Number>
void TNearestRanks::addToTwo(std::vector<Window>& windows, std::span<const Number> values) {
    const std::uint64_t aLo = windows.front().firstLo;
    const std::uint64_t aHi = windows.front().firstHi;
    const bool two = windows.size() == 2;
    const std::uint64_t bLo = two ? windows.back().firstLo : kAll;
    const std::uint64_t bHi = two ? windows.back().firstHi : 0;
    for (const double v : values) {
        const std::uint64_t first = firstKey(v);
        const bool inA = first >= aLo && first <= aHi;
        const bool inB = first >= bLo && first <= bHi;
        if (!(inA || inB))
            continue;
        if (inA)
            windows.front().take(orderKey(v));
        if (inB)
            windows.back().take(orderKey(v));
    }
}

template <typename Number>
void TNearestRanks::add(std::size_t series, std::span<const Number> values) {
    std::vector<Window>& windows = m_series[series].windows;
    if (m_first) {
        windows.front().tallyFirst(values);
        return;
    }
    if (windows.empty()) // a series this pass does not want (see Wants)
        return;
    if (windows.size() <= 2) {
        addToTwo(windows, values);
        return;
    }
    for (const double v : values) {
        const std::uint64_t first = firstKey(v);
        for (Window& w : windows)
            if (first >= w.firstLo && first <= w.firstHi)
                w.take(orderKey(v));
    }
}

void TNearestRanks::EndPass() {
    for (Series& series : m_series) {
        for (Rank& rank : series.ranks) {
            if (rank.found)
                continue;
            Window& w = series.windows[rank.window];
            if (m_first) {
                rank.rank = NearestRank(rank.fraction, w.count);
                if (rank.rank == 0) {
                    rank.found = true;
                    continue;
                }
            } else if ((w.keep ? w.keys.size() : w.count) != rank.inRange) {
                // The rank would not lie where the last pass found it.
                throw std::runtime_error("the values changed between the passes over them");
            }
            if (w.keep)
                rank.select(w);
            else if (m_first)
                rank.narrowFirst(w);
            else
                rank.narrow(w);
        }
        series.windows.clear();
    }
    m_first = false;
}

double TNearestRanks::Value(std::size_t series, std::size_t k) const {
    return m_series[series].ranks[k].value;
}

} // namespace kinetra
