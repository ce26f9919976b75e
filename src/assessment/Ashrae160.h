#pragma once

#include "film/ElementCourse.h"

#include <vector>

namespace kinetra {

// The ASHRAE 160-2009 surface criterion at one element: 30-day running means of relative
// humidity and temperature, and the hours in which the mean humidity is at least 80 % while the
// mean temperature lies between 5 and 40 °C (both included).
struct Ashrae160 {
    std::vector<double> MeanTemperature; // °C, one per step
    std::vector<double> MeanHumidity;    // %, one per step
    double Hours = 0;                    // durations of the steps whose means meet the condition

    static Ashrae160 Evaluate(const std::vector<CourseStep>& steps);
};

// Running means over a window of `windowHours` ending at each step: the plain mean of the stored
// steps j <= k with hours[j] > hours[k] - windowHours (films store steps at a fixed interval, so
// that is the time mean). Near the film's start the window holds only the steps available so
// far; values that are not finite are left out, and a window without any gives NaN.
std::vector<double> RunningMeans(const std::vector<double>& hours,
                                 const std::vector<double>& values, double windowHours);

} // namespace kinetra
