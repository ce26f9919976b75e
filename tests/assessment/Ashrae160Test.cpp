#include "assessment/Ashrae160.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;

namespace {

// Hourly steps 0 .. count - 1; the last one ends the film and holds no time.
std::vector<CourseStep> hourly(int count, float temperature, float humidity) {
    std::vector<CourseStep> steps;
    for (int h = 0; h < count; ++h)
        steps.push_back({double(h), 40000 + h / 24.0, 1, temperature, humidity, 0});
    steps.back().Duration = 0;
    return steps;
}

} // namespace

// The mean behind each step: the 720 hours before it, none before 30 days of the course. #29
TEST(Ashrae160, TrailingMeansNeedAFullWindowBehindTheStep) {
    std::vector<double> hours, durations, values;
    for (int k = 0; k < 1000; ++k) {
        hours.push_back(k);
        durations.push_back(1);
        values.push_back(k);
    }
    const std::vector<double> means = TrailingMeans(hours, durations, values, 720);
    for (int k : {0, 1, 500, 719})
        EXPECT_TRUE(std::isnan(means[k])) << k;
    // The values k - 720 .. k - 1, whose mean is k - 360.5.
    for (int k : {720, 721, 999})
        EXPECT_DOUBLE_EQ(means[k], k - 360.5) << k;
}

// Each value counts for the time it holds, also a step cut by the window's start. #29
TEST(Ashrae160, TrailingMeansWeighByTime) {
    const double nan = std::nan("");
    // 0: 10 for 4 h, 4: 40 for 1 h, 5: 70 for 3 h, then a step without a value, then 100.
    const std::vector<double> hours{0, 4, 5, 8, 9, 10};
    const std::vector<double> durations{4, 1, 3, 1, 1, 0};
    const std::vector<double> values{10, 40, 70, nan, 100, 0};
    const std::vector<double> means = TrailingMeans(hours, durations, values, 8);
    EXPECT_TRUE(std::isnan(means[2])); // 5 h behind it
    EXPECT_DOUBLE_EQ(means[3], (10 * 4 + 40 * 1 + 70 * 3) / 8.0);
    // Hours 1 .. 9: 3 h of the first step, the missing hour left out.
    EXPECT_DOUBLE_EQ(means[4], (10 * 3 + 40 * 1 + 70 * 3) / 7.0);
    EXPECT_DOUBLE_EQ(means[5], (10 * 2 + 40 * 1 + 70 * 3 + 100) / 7.0);
}

TEST(Ashrae160, HoursVerdictAndTheDaysNotAssessed) { // #29
    struct Case {
        const char* what;
        std::vector<CourseStep> steps;
        double hours, assessed, unassessed;
        bool passed;
    };
    // 2,880 h always wet: 720 h cannot be assessed, the other 2,160 h are flagged; the step at
    // the film's end holds no time.
    std::vector<CourseStep> wet = hourly(2881, 20, 90);
    // Dry (70 %) after the first 30 days at 90 %: the mean behind a step falls below 80 % once
    // more than 360 of its 720 h are dry, after hour 1080; 720 .. 1080 are flagged.
    std::vector<CourseStep> drying = hourly(1201, 20, 90);
    for (int k = 720; k < 1201; ++k)
        drying[k].RelativeHumidity = 70;
    // Steps of 1 h at 100 % and 5 h at 70 %: a mean over the steps says 85 %, over the time
    // 75 %, which is below the limit.
    std::vector<CourseStep> uneven;
    for (int h = 0; h <= 24 * 60; h += 6) {
        uneven.push_back({double(h), 40000 + h / 24.0, 1, 20, 100, 0});
        uneven.push_back({h + 1.0, 40000 + (h + 1) / 24.0, 5, 20, 70, 0});
    }
    uneven.back().Duration = 0;
    const Case cases[] = {
        {"always wet", wet, 2160, 2160, 720, false},
        {"drying", drying, 361, 480, 720, false},
        {"uneven steps", uneven, 0, 24 * 60 + 1 - 720, 720, true},
        {"shorter than 30 days", hourly(500, 20, 90), 0, 0, 499, false},
    };
    for (const Case& c : cases) {
        const Ashrae160 result = Ashrae160::Evaluate(c.steps);
        EXPECT_EQ(result.Hours, c.hours) << c.what;
        EXPECT_EQ(result.AssessedHours, c.assessed) << c.what;
        EXPECT_EQ(result.UnassessedHours, c.unassessed) << c.what;
        EXPECT_EQ(result.Passed, c.passed) << c.what;
    }
    EXPECT_NEAR(Ashrae160::Evaluate(uneven).MeanHumidity.back(), 75, 1e-9);

    // The temperature limits, both included.
    const std::pair<float, double> temperatures[] = {{4.9f, 0}, {5, 80}, {40, 80}, {40.1f, 0}};
    for (const auto& [t, hours] : temperatures)
        EXPECT_EQ(Ashrae160::Evaluate(hourly(801, t, 85)).Hours, hours) << t;
}
