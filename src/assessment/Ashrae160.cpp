/*
 * Judges a course of temperature and humidity by trailing 30-day means. TrailingMeans computes the
 * time-weighted mean before each step, and Evaluate adds up the hours whose means lie in the
 * critical range. Steps without a full window behind them are counted apart and do not affect the
 * verdict.
 */
#include "assessment/Ashrae160.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kinetra {

namespace {

constexpr double kWindowHours = 30 * 24;
constexpr double kHumidityLimit = 80;    // %
constexpr double kLowestTemperature = 5; // °C
constexpr double kHighestTemperature = 40;
// Film times are singles: a window that begins this close before the first step is full.
constexpr double kToleranceHours = 1e-3;

} // namespace

// The mean at step k covers the time from hours[k] - windowHours up to hours[k], without step k
// itself. Hours must ascend, and all three lists need the same length. Entries stay NaN where no
// mean can be formed.
std::vector<double> TrailingMeans(const std::vector<double>& hours,
                                  const std::vector<double>& durations,
                                  const std::vector<double>& values, double windowHours) {
    const size_t n = values.size();
    std::vector<double> means(n, std::numeric_limits<double>::quiet_NaN());
    if (n == 0)
        return means;
    // Sums of value × time and of time over the finite steps before each index.
    std::vector<double> weighted(n + 1, 0), held(n + 1, 0);
    for (size_t j = 0; j < n; ++j) {
        const bool finite = std::isfinite(values[j]) && durations[j] > 0;
        weighted[j + 1] = weighted[j] + (finite ? values[j] * durations[j] : 0);
        held[j + 1] = held[j] + (finite ? durations[j] : 0);
    }
    size_t first = 0; // the first step that still ends inside the window
    for (size_t k = 0; k < n; ++k) {
        const double begin = hours[k] - windowHours;
        if (begin < hours[0] - kToleranceHours)
            continue;
        // The window's start only moves forward, so first never goes back and the whole run stays
        // linear.
        while (first < k && hours[first] + durations[first] <= begin)
            ++first;
        if (first >= k)
            continue;
        // The first step may begin before the window: only its time inside counts.
        const double cut = std::max(0.0, begin - hours[first]);
        const bool finite = std::isfinite(values[first]) && durations[first] > 0;
        const double sum = weighted[k] - weighted[first] - (finite ? values[first] * cut : 0);
        const double time = held[k] - held[first] - (finite ? cut : 0);
        // No time is left when every value in the window is missing; the mean then stays NaN.
        if (time > 0)
            means[k] = sum / time;
    }
    return means;
}

Ashrae160 Ashrae160::Evaluate(const std::vector<CourseStep>& steps) {
    std::vector<double> hours, durations, temperature, humidity;
    for (const CourseStep& step : steps) {
        hours.push_back(step.Hours);
        durations.push_back(step.Duration);
        temperature.push_back(step.Temperature);
        humidity.push_back(step.RelativeHumidity);
    }
    Ashrae160 result;
    result.MeanTemperature = TrailingMeans(hours, durations, temperature, kWindowHours);
    result.MeanHumidity = TrailingMeans(hours, durations, humidity, kWindowHours);
    for (size_t k = 0; k < steps.size(); ++k) {
        const double t = result.MeanTemperature[k];
        const double rh = result.MeanHumidity[k];
        // The same test as in TrailingMeans, so both agree on which windows are full.
        if (hours[k] - kWindowHours < hours[0] - kToleranceHours) {
            result.UnassessedHours += steps[k].Duration;
            continue;
        }
        result.AssessedHours += steps[k].Duration;
        if (rh >= kHumidityLimit && t >= kLowestTemperature && t <= kHighestTemperature)
            result.Hours += steps[k].Duration;
    }
    // A course too short for a single full window does not pass, although it has no critical
    // hours.
    result.Passed = result.AssessedHours > 0 && result.Hours == 0;
    return result;
}

} // namespace kinetra
