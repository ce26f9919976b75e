// #34: the timeline's track of an element: a band per film day, the periods above 80 % RH for a
// day or longer, and the first dates of M ≥ 1 and M ≥ 3.
#include "assessment/TimelineTrack.h"

#include "common/FilmCalendar.h"

#include <gtest/gtest.h>

using namespace kinetra;

namespace {

// The mould assessment's default events: relative humidity above 80 % for a day or longer.
const ThresholdRule kHumidDays{CourseQuantity::RelativeHumidity, true, 80, 24};

const double kStart = EncodeDate({2001, 3, 1, 0, 0, 0, 0});

// Six-hourly steps: `humidity(step)` % and `temperature(step)` °C.
template <typename H, typename T>
std::vector<CourseStep> course(int steps, H humidity, T temperature) {
    std::vector<CourseStep> course;
    for (int k = 0; k < steps; ++k)
        course.push_back(
            {6.0 * k, kStart + k / 4.0, 6, float(temperature(k)), float(humidity(k)), 1});
    return course;
}

} // namespace

TEST(TimelineTrack, OneBandPerDayAndTheHumidPeriods) {
    // Day 0 dry, days 1 and 2 wet (85 %) but for one step of 70 % in day 2, day 3 wet for 18 h.
    const auto humidity = [](int k) {
        return k < 4 ? 50 : k == 10 ? 70 : k < 12 ? 85 : k < 15 ? 90 : 40;
    };
    const auto temperature = [](int k) { return 10 + k % 4; };
    const TTimelineTrack track =
        TTimelineTrack::OfCourse(course(16, humidity, temperature), 7, {}, kHumidDays);
    EXPECT_EQ(track.Element, 7);
    ASSERT_EQ(track.Days.size(), 4u);
    const struct {
        float lowRh, highRh, lowT, highT;
    } days[] = {{50, 50, 10, 13}, {85, 85, 10, 13}, {70, 85, 10, 13}, {40, 90, 10, 13}};
    for (std::size_t d = 0; d < 4; ++d) {
        EXPECT_EQ(track.Days[d].Date, kStart + double(d)) << d;
        EXPECT_EQ(track.Days[d].MinimumHumidity, days[d].lowRh) << d;
        EXPECT_EQ(track.Days[d].MaximumHumidity, days[d].highRh) << d;
        EXPECT_EQ(track.Days[d].MinimumTemperature, days[d].lowT) << d;
        EXPECT_EQ(track.Days[d].MaximumTemperature, days[d].highT) << d;
    }
    // Steps 4 to 9 (36 h) count; 11 to 14 (24 h) just count; the step of 70 % splits them.
    ASSERT_EQ(track.Events.size(), 2u);
    EXPECT_EQ(track.Events[0].Start, kStart + 1);
    EXPECT_EQ(track.Events[0].Hours, 36);
    EXPECT_EQ(track.Events[1].Start, kStart + 2.75);
    EXPECT_EQ(track.Events[1].Hours, 24);
    EXPECT_FALSE(track.GrowthStarts);
    EXPECT_FALSE(track.GrowthVisible);
}

TEST(TimelineTrack, MouldFlagsAreTheFirstDatesOfTheirIndex) {
    // Half a year at 20 °C and 97 %: the index passes 1, then 3.
    const std::vector<CourseStep> wet = course(
        4 * 182, [](int) { return 97; }, [](int) { return 20; });
    const MouldSettings mould;
    const TTimelineTrack track = TTimelineTrack::OfCourse(wet, 0, mould, kHumidDays);
    const std::vector<double> index = MouldAssessment::Evaluate(wet, mould).Index;
    ASSERT_TRUE(track.GrowthStarts && track.GrowthVisible);
    EXPECT_LT(*track.GrowthStarts, *track.GrowthVisible);
    for (const auto& [flag, level] :
         {std::pair(*track.GrowthStarts, 1.0), std::pair(*track.GrowthVisible, 3.0)}) {
        const std::size_t k = std::size_t(std::lround((flag - kStart) * 4));
        ASSERT_GT(k, 0u);
        EXPECT_GE(index[k], level);
        EXPECT_LT(index[k - 1], level);
    }
}

// The day after 28 February 2004 on the film calendar is 1 March: no band for a 29 February.
TEST(TimelineTrack, DaysSkipTheLeapDay) {
    const double start = EncodeDate({2004, 2, 28, 0, 0, 0, 0});
    std::vector<CourseStep> steps;
    for (int k = 0; k < 8; ++k)
        steps.push_back({6.0 * k, AddFilmHours(6.0 * k, start), 6, 20, 50, 1});
    const TTimelineTrack track = TTimelineTrack::OfCourse(steps, 0, {}, kHumidDays);
    ASSERT_EQ(track.Days.size(), 2u);
    EXPECT_EQ(track.Days[0].Date, start);
    EXPECT_EQ(track.Days[1].Date, EncodeDate({2004, 3, 1, 0, 0, 0, 0}));
}
