#include "film/NearestRanks.h"
#include "film/PeriodStatistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

using namespace kinetra;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kTiny = std::numeric_limits<double>::denorm_min();
const std::vector<double> kFractions = {0.05, 0.5, 0.95};

// The value at the nearest rank of `p` by a full sort in IEEE 754 total order.
double bySorting(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::ranges::sort(values, [](double a, double b) { return std::strong_order(a, b) < 0; });
    return values[NearestRank(p, values.size()) - 1];
}

// Hands every series over in two runs a pass, as blocks of a film arrive, until no pass is
// needed; returns the passes.
int rankAll(TNearestRanks& ranks, const std::vector<std::vector<double>>& series) {
    int passes = 0;
    for (; ranks.NeedsPass() && passes < 100; ++passes) {
        ranks.StartPass();
        for (std::size_t k = 0; k < series.size(); ++k) {
            if (!ranks.Wants(k))
                continue;
            const std::span<const double> all(series[k]);
            ranks.Add(k, all.first(all.size() / 3));
            ranks.Add(k, all.subspan(all.size() / 3));
        }
        ranks.EndPass();
    }
    return passes;
}

struct Case {
    std::string name;
    std::vector<double> values;
};

std::vector<Case> cases() {
    std::vector<Case> all{{"none", {}}, {"one", {3.5}}};
    Case twenty{"20 values", {}}, twentyOne{"21 values", {}};
    for (int i = 20; i >= 1; --i)
        twenty.values.push_back(i);
    twentyOne.values = twenty.values;
    twentyOne.values.push_back(21);
    all.push_back(twenty);
    all.push_back(twentyOne);
    Case ties{"ties", {}}, constant{"constant", std::vector<double>(500, 7.25)};
    for (int i = 0; i < 1000; ++i)
        ties.values.push_back(i % 7 == 0 ? 2.0 : i % 7 < 5 ? 2.5 : 3.0);
    all.push_back(ties);
    all.push_back(constant);
    // Signed zeros tie as numbers; -0 ranks first.
    Case zeros{"signed zeros", {}};
    for (int i = 0; i < 100; ++i)
        zeros.values.push_back(std::array{-0.0, 0.0, -kTiny, 1.0, 0.0}[i % 5]);
    all.push_back(zeros);
    Case special{"NaN and infinities", {kNaN, -kNaN, kInfinity, -kInfinity, 1, -1, kTiny, 0}};
    for (int i = 0; i < 40; ++i)
        special.values.push_back(i % 2 ? kNaN : -kInfinity);
    all.push_back(special);
    // Mostly between -30 and 40 with far outliers: the first histogram is coarse.
    Case spread{"across zero with outliers", {1e300, -1e300, 5 * kTiny}};
    std::uint32_t x = 12345;
    for (int i = 0; i < 5000; ++i) {
        x = x * 1664525u + 1013904223u;
        spread.values.push_back(-30 + 70 * double(x >> 8) / double(1u << 24));
    }
    all.push_back(spread);
    Case denormal{"denormals", {}};
    for (int i = 0; i < 300; ++i)
        denormal.values.push_back(double(i % 17) * kTiny);
    all.push_back(denormal);
    return all;
}

} // namespace

// Whatever the room for kept values (none: every rank is narrowed down to one bit pattern), the
// ranks are those of a full sort, bit for bit.
TEST(NearestRanks, EqualAFullSortInEveryBudget) { // #32
    const std::vector<Case> all = cases();
    std::vector<std::vector<double>> series;
    for (const Case& c : all)
        series.push_back(c.values);
    for (const std::size_t budget :
         {std::size_t(0), std::size_t(100), TNearestRanks::kKeptValues}) {
        TNearestRanks ranks(series.size(), kFractions, budget);
        const int passes = rankAll(ranks, series);
        // Each pass narrows a range of 64-bit patterns by about 2^9 at least.
        EXPECT_LE(passes, 9) << "budget " << budget;
        if (budget == TNearestRanks::kKeptValues) {
            EXPECT_EQ(passes, 2); // a histogram, then the values in the ranks' bins
        }
        for (std::size_t k = 0; k < all.size(); ++k)
            for (std::size_t f = 0; f < kFractions.size(); ++f)
                EXPECT_EQ(std::bit_cast<std::uint64_t>(ranks.Value(k, f)),
                          std::bit_cast<std::uint64_t>(bySorting(all[k].values, kFractions[f])))
                    << all[k].name << ", p " << kFractions[f] << ", budget " << budget;
    }
}

// A film rewritten between two passes must not leave a rank outside its range.
TEST(NearestRanks, RefusesValuesThatChangedBetweenPasses) { // #32
    std::vector<double> values(1000);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = double(i);
    TNearestRanks ranks(1, {0.5});
    ranks.StartPass();
    ranks.Add(0, values);
    ranks.EndPass();
    ASSERT_TRUE(ranks.NeedsPass());
    ranks.StartPass();
    ranks.Add(0, std::span<const double>(values).first(100));
    EXPECT_THROW(ranks.EndPass(), std::runtime_error);
}
