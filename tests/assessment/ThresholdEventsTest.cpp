/*
 * Checks the search for periods in which a quantity stays above or below a threshold. Each case
 * turns a list of numbers into an hourly course, runs the search with its rule and compares start,
 * length, end and extreme of the events found, then their total. The cases cover the minimum
 * length, gaps, missing values and the ends of the course.
 */
#include "assessment/ThresholdEvents.h"

#include "common/FilmCalendar.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;

namespace {

const double kStart = EncodeDate({2001, 1, 1, 0, 0, 0, 0});

// Hourly steps of relative humidity (temperature and water content alike).
std::vector<CourseStep> hourly(const std::vector<float>& values) {
    // Each value goes into all three quantities, so a case can name any of them without needing
    // its own kind of course.
    std::vector<CourseStep> steps;
    for (size_t h = 0; h < values.size(); ++h)
        steps.push_back(
            {double(h), AddFilmHours(double(h), kStart), 1, values[h], values[h], values[h]});
    return steps;
}

// The first step is an index into the course. The extreme is the highest value for a rule above
// the threshold and the lowest for one below.
struct Expected {
    int firstStep;
    double hours;
    double extreme;
};

} // namespace

TEST(ThresholdEvents, Cases) {
    const double nan = std::nan("");
    // The comparison is strict: 80 is not above 80. A period as long as the minimum counts, so 85,
    // 86, 84 make 3 h and pass a minimum of 3 but not of 3.5. In "below", the final -0.5 lasts 1 h
    // and is dropped by the minimum of 2.
    const struct {
        const char* name;
        std::vector<float> values;
        CourseQuantity quantity;
        bool above;
        double threshold;
        double minimumHours;
        std::vector<Expected> events;
    } cases[] = {
        {"exactly the minimum",
         {70, 85, 86, 84, 70},
         CourseQuantity::RelativeHumidity,
         true,
         80,
         3,
         {{1, 3, 86}}},
        {"shorter than the minimum",
         {70, 85, 86, 84, 70},
         CourseQuantity::RelativeHumidity,
         true,
         80,
         3.5,
         {}},
        {"to the end of the film",
         {70, 85, 90},
         CourseQuantity::WaterContent,
         true,
         80,
         0,
         {{1, 2, 90}}},
        {"a gap of one step",
         {85, 79, 85, 85},
         CourseQuantity::RelativeHumidity,
         true,
         80,
         0,
         {{0, 1, 85}, {2, 2, 85}}},
        {"on the threshold",
         {80, 81, 80},
         CourseQuantity::RelativeHumidity,
         true,
         80,
         0,
         {{1, 1, 81}}},
        {"below", {2, -1, -3, 1, -0.5f}, CourseQuantity::Temperature, false, 0, 2, {{1, 2, -3}}},
        {"a missing value splits",
         {90, float(nan), 90},
         CourseQuantity::RelativeHumidity,
         true,
         80,
         0,
         {{0, 1, 90}, {2, 1, 90}}},
        {"none", {}, CourseQuantity::RelativeHumidity, true, 80, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CourseStep> steps = hourly(c.values);
        const ThresholdEvents found =
            ThresholdEvents::Find(steps, {c.quantity, c.above, c.threshold, c.minimumHours});
        // Stops here on a mismatch, because the loop below indexes both lists.
        ASSERT_EQ(found.Events.size(), c.events.size());
        double total = 0;
        for (size_t k = 0; k < c.events.size(); ++k) {
            const ThresholdEvent& event = found.Events[k];
            EXPECT_EQ(event.Start, steps[c.events[k].firstStep].Date);
            EXPECT_EQ(event.Hours, c.events[k].hours);
            // An event ends when its last step does: first step 1 with 3 h ends at 04:00, though
            // that last step is dated 03:00.
            EXPECT_DOUBLE_EQ(event.End,
                             AddFilmHours(c.events[k].firstStep + c.events[k].hours, kStart));
            EXPECT_EQ(event.Extreme, c.events[k].extreme);
            total += c.events[k].hours;
        }
        // Only the events that were kept add to the total, not the periods that were too short.
        EXPECT_EQ(found.TotalHours, total);
    }
}
