#pragma once

#include "film/ElementCourse.h"

#include <QString>

#include <vector>

namespace kinetra {

enum class CourseQuantity { Temperature, RelativeHumidity, WaterContent };

// A period in which a quantity stays beyond a threshold.
struct ThresholdEvent {
    double Start = 0;   // days since 1899-12-30: the date of its first step
    double End = 0;     // the date of the step after it, or the end of its last step's duration
    double Hours = 0;   // film hours from start to end
    double Extreme = 0; // the highest value (above) or the lowest (below)
};

// Which periods count: `Above` means strictly above `Threshold`, otherwise strictly below; a
// value on the threshold, or one that is not finite, ends a period. Periods shorter than
// `MinimumHours` are dropped; one of exactly that length is kept.
struct ThresholdRule {
    CourseQuantity Quantity = CourseQuantity::RelativeHumidity;
    bool Above = true;
    double Threshold = 0; // in the quantity's unit: °C, % or kg/m³
    double MinimumHours = 0;
};

struct ThresholdEvents {
    std::vector<ThresholdEvent> Events;
    double TotalHours = 0;

    // Each stored step lasts its duration; consecutive steps beyond the threshold form one
    // period, and a single step within it splits it.
    static ThresholdEvents Find(const std::vector<CourseStep>& steps, const ThresholdRule& rule);
};

double CourseValue(const CourseStep& step, CourseQuantity quantity);
// "Temperature", "Rel. Humidity", "Water Content" and their units "°C", "%", "kg/m³".
QString CourseQuantityName(CourseQuantity quantity);
QString CourseQuantityUnit(CourseQuantity quantity);

} // namespace kinetra
