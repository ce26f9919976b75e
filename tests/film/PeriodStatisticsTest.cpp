/*
 * Checks how a recorded period is reduced to a few numbers. Nearest ranks pick the percentiles,
 * hours weight the mean, and a recorder turns step after step into one column per element and
 * part. The recorder derives its weights from the step times, in the same vector form that the
 * summary accepts.
 */
#include "film/PeriodStatistics.h"
#include "film/PeriodRecorder.h"

#include "film/FilmDataSource.h"

#include <gtest/gtest.h>

using namespace kinetra;

TEST(PeriodStatistics, NearestRankIsTheCeilingOfPTimesN) {
    // Ranks count from 1, and an empty series gives 0. 0.05 of 21 is 1.05 and goes up to 2, while
    // 0.05 of 20 is 1 and stays there.
    const struct {
        double p;
        std::size_t n;
        std::size_t rank;
    } cases[] = {{0.05, 0, 0},    {0.05, 1, 1},    {0.95, 1, 1},       {0.05, 20, 1},
                 {0.05, 21, 2},   {0.95, 20, 19},  {0.95, 21, 20},     {0.05, 100, 5},
                 {0.95, 100, 95}, {0.95, 101, 96}, {0.05, 87600, 4380}};
    for (const auto& c : cases)
        EXPECT_EQ(NearestRank(c.p, c.n), c.rank) << c.p << " of " << c.n;
}

TEST(PeriodStatistics, MeanIsWeightedByHoursAndPercentilesCountEachStepOnce) {
    // 20 values 1..20; value 20 holds for 81 hours, the others for one hour each.
    std::vector<double> values, weights;
    // Descending input makes the ranks depend on ordering. Weighted by hours, P95 would be 20, as
    // 1 to 19 cover just 19 of the 100 hours.
    for (int i = 20; i >= 1; --i) {
        values.push_back(i);
        weights.push_back(i == 20 ? 81 : 1);
    }
    const TSeriesSummary s = SummariseSeries(values, weights);
    EXPECT_EQ(s.Minimum, 1);
    EXPECT_EQ(s.Maximum, 20);
    EXPECT_DOUBLE_EQ(s.Mean, (81 * 20 + 190.0) / 100);
    EXPECT_EQ(s.P05, 1);  // rank 1
    EXPECT_EQ(s.P95, 19); // rank 19

    std::vector<double> none;
    EXPECT_EQ(SummariseSeries(none, {}).Maximum, 0);
    // Weights adding up to nothing: the plain mean.
    std::vector<double> two{1, 3};
    EXPECT_EQ(SummariseSeries(two, {0, 0}).Mean, 2);
}

TEST(PeriodRecorder, KeepsEachElementsValuesTogetherAcrossBlocks) {
    constexpr int kElements = 3;
    constexpr int kSteps = 150;              // more than two blocks
    TPeriodRecorder recorder(kElements, 10); // fewer than it gets
    std::vector<float> values(kFilmHeaderSlots + 3 * kElements);
    for (int s = 0; s < kSteps; ++s) {
        // Squared times make each gap different, so a weight taken from the wrong pair of steps
        // shows.
        values[kSlotTime] = float(s * s);
        for (int k = 0; k < 3 * kElements; ++k)
            values[kFilmHeaderSlots + k] = float(1000 * k + s);
        recorder.Record(values);
    }
    recorder.Finish();
    ASSERT_EQ(recorder.Steps(), std::size_t(kSteps));
    for (int j = 0; j < kElements; ++j)
        for (int part = 0; part < 3; ++part)
            for (int s : {0, 63, 64, 149})
                EXPECT_EQ(recorder.Column(j, part)[s], float(1000 * (3 * j + part) + s));
    const std::vector<double> weights = recorder.Weights(0.5);
    EXPECT_EQ(weights[0], 1);
    EXPECT_EQ(weights[10], 21); // 121 - 100
    EXPECT_EQ(weights.back(), 0.5);
    // Two values after the header cannot fill three elements of three parts, so the step is
    // refused.
    EXPECT_THROW(recorder.Record(std::vector<float>(kFilmHeaderSlots + 2)), std::runtime_error);
}
