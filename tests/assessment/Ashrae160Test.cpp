#include "assessment/Ashrae160.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;

namespace {

std::vector<CourseStep> hourly(int count, float temperature, float humidity) {
    std::vector<CourseStep> steps;
    for (int h = 0; h < count; ++h)
        steps.push_back({double(h), 40000 + h / 24.0, 1, temperature, humidity, 0});
    return steps;
}

} // namespace

TEST(Ashrae160, RunningMeanAcrossTheFilmStart) {
    // Hourly values v = k: before 30 days the mean of the steps so far, k / 2; after it the mean
    // of the last 720 steps, k - 359.5.
    std::vector<double> hours, values;
    for (int k = 0; k < 1000; ++k) {
        hours.push_back(k);
        values.push_back(k);
    }
    const std::vector<double> means = RunningMeans(hours, values, 720);
    for (int k : {0, 1, 500, 719})
        EXPECT_DOUBLE_EQ(means[k], k / 2.0) << k;
    for (int k : {720, 721, 999})
        EXPECT_DOUBLE_EQ(means[k], k - 359.5) << k;
}

TEST(Ashrae160, RunningMeanLeavesOutMissingValues) {
    const double nan = std::nan("");
    const std::vector<double> means = RunningMeans({0, 24, 48, 72}, {nan, 2, nan, 4}, 48);
    EXPECT_TRUE(std::isnan(means[0]));
    EXPECT_EQ(means[1], 2);
    EXPECT_EQ(means[2], 2);
    EXPECT_EQ(means[3], 4); // step 1 left the window of 48 h
}

TEST(Ashrae160, HoursWhereTheMeansMeetTheCondition) {
    // 240 h at 70 %, then 90 %: the mean of the steps so far reaches 80 % once 240 steps at 90 %
    // are in, at step 479; 121 of 600 hours count.
    std::vector<CourseStep> steps = hourly(600, 20, 70);
    for (int k = 240; k < 600; ++k)
        steps[k].RelativeHumidity = 90;
    const Ashrae160 result = Ashrae160::Evaluate(steps);
    EXPECT_LT(result.MeanHumidity[478], 80);
    EXPECT_DOUBLE_EQ(result.MeanHumidity[479], 80);
    EXPECT_EQ(result.Hours, 121);
    EXPECT_EQ(result.MeanTemperature[599], 20);

    const std::pair<float, double> temperatures[] = {{4.9f, 0}, {5, 100}, {40, 100}, {40.1f, 0}};
    for (const auto& [t, hours] : temperatures)
        EXPECT_EQ(Ashrae160::Evaluate(hourly(100, t, 85)).Hours, hours) << t;
}
