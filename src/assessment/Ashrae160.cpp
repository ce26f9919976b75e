#include "assessment/Ashrae160.h"

#include <cmath>
#include <limits>

namespace kinetra {

namespace {

constexpr double kWindowHours = 30 * 24;
constexpr double kHumidityLimit = 80;    // %
constexpr double kLowestTemperature = 5; // °C
constexpr double kHighestTemperature = 40;

} // namespace

std::vector<double> RunningMeans(const std::vector<double>& hours,
                                 const std::vector<double>& values, double windowHours) {
    std::vector<double> means(values.size(), std::numeric_limits<double>::quiet_NaN());
    double sum = 0;
    int count = 0;
    size_t first = 0;
    for (size_t k = 0; k < values.size(); ++k) {
        if (std::isfinite(values[k])) {
            sum += values[k];
            ++count;
        }
        for (; first < k && !(hours[first] > hours[k] - windowHours); ++first) {
            if (std::isfinite(values[first])) {
                sum -= values[first];
                --count;
            }
        }
        if (count > 0)
            means[k] = sum / count;
    }
    return means;
}

Ashrae160 Ashrae160::Evaluate(const std::vector<CourseStep>& steps) {
    std::vector<double> hours, temperature, humidity;
    for (const CourseStep& step : steps) {
        hours.push_back(step.Hours);
        temperature.push_back(step.Temperature);
        humidity.push_back(step.RelativeHumidity);
    }
    Ashrae160 result;
    result.MeanTemperature = RunningMeans(hours, temperature, kWindowHours);
    result.MeanHumidity = RunningMeans(hours, humidity, kWindowHours);
    for (size_t k = 0; k < steps.size(); ++k) {
        const double t = result.MeanTemperature[k];
        if (result.MeanHumidity[k] >= kHumidityLimit && t >= kLowestTemperature &&
            t <= kHighestTemperature)
            result.Hours += steps[k].Duration;
    }
    return result;
}

} // namespace kinetra
