#pragma once

#include "film/ElementCourse.h"

#include <vector>

namespace kinetra {

// The ASHRAE 160-2009 surface criterion at one element: at each step's date the means of relative
// humidity and temperature over the 30 days before it, and the hours held by the steps whose means
// show a humidity of at least 80 % while the temperature lies between 5 and 40 °C (both included).
// A step is assessed only when the course holds 30 full days before its date; the hours of the
// others (the course's first 30 days) are counted apart, as not assessed. The criterion is met
// when hours were assessed and none of them is flagged.
struct Ashrae160 {
    std::vector<double> MeanTemperature; // °C, one per step; NaN where it is not assessed
    std::vector<double> MeanHumidity;    // %, one per step; NaN where it is not assessed
    double Hours = 0;           // hours held by the assessed steps whose means meet the condition
    double AssessedHours = 0;   // hours held by the assessed steps
    double UnassessedHours = 0; // hours held by the steps without 30 days behind them
    bool Passed = false;        // hours were assessed and none met the condition

    static Ashrae160 Evaluate(const std::vector<CourseStep>& steps);
};

// Means over the `windowHours` before each step's time, each value weighted by the time it holds
// in that window: step j holds its value from hours[j] for durations[j] hours. Values that are not
// finite are left out. NaN for a step whose window begins before the first step, or holds no
// finite value.
std::vector<double> TrailingMeans(const std::vector<double>& hours,
                                  const std::vector<double>& durations,
                                  const std::vector<double>& values, double windowHours);

} // namespace kinetra
