/*
 * Finds the periods in which one quantity of a course stays beyond a limit. Find walks the steps
 * once, joins consecutive ones that pass the rule, and has each run measured before it decides
 * whether the run is long enough to keep. Steps must be in time order with their durations set,
 * because the last duration closes a period that reaches the end of the course.
 */
#include "assessment/ThresholdEvents.h"

#include "common/FilmCalendar.h"

#include <algorithm>

namespace kinetra {

namespace {

// A NaN value fails both comparisons, so it ends a period whichever way the rule looks.
bool beyond(double value, const ThresholdRule& rule) {
    return rule.Above ? value > rule.Threshold : value < rule.Threshold;
}

// The period of steps [first, end).
ThresholdEvent eventOf(const std::vector<CourseStep>& steps, size_t first, size_t end,
                       const ThresholdRule& rule) {
    // `end` must be greater than `first`; Find starts it at k + 1.
    const CourseStep& last = steps[end - 1];
    ThresholdEvent event;
    event.Start = steps[first].Date;
    const bool toTheEnd = end == steps.size();
    event.End = toTheEnd ? AddFilmHours(last.Duration, last.Date) : steps[end].Date;
    // Steps at hours 5, 6 and 7 followed by one at 8 give 8 - 5 = 3 h. If the course ends with the
    // step at 7, its duration of 1 h supplies the missing end, again 3 h.
    event.Hours = (toTheEnd ? last.Hours + last.Duration : steps[end].Hours) - steps[first].Hours;
    event.Extreme = CourseValue(steps[first], rule.Quantity);
    for (size_t k = first + 1; k < end; ++k) {
        const double value = CourseValue(steps[k], rule.Quantity);
        event.Extreme =
            rule.Above ? std::max(event.Extreme, value) : std::min(event.Extreme, value);
    }
    return event;
}

} // namespace

double CourseValue(const CourseStep& step, CourseQuantity quantity) {
    switch (quantity) {
    case CourseQuantity::Temperature:
        return step.Temperature;
    case CourseQuantity::RelativeHumidity:
        return step.RelativeHumidity;
    case CourseQuantity::WaterContent:
        return step.WaterContent;
    }
    return 0;
}

QString CourseQuantityName(CourseQuantity quantity) {
    // Indexed by the enum's value, so the order must follow CourseQuantity; the same holds for the
    // units below.
    static const QString names[] = {QStringLiteral("Temperature"), QStringLiteral("Rel. Humidity"),
                                    QStringLiteral("Water Content")};
    return names[int(quantity)];
}

QString CourseQuantityUnit(CourseQuantity quantity) {
    static const QString units[] = {QStringLiteral("°C"), QStringLiteral("%"),
                                    QStringLiteral("kg/m³")};
    return units[int(quantity)];
}

ThresholdEvents ThresholdEvents::Find(const std::vector<CourseStep>& steps,
                                      const ThresholdRule& rule) {
    ThresholdEvents result;
    size_t k = 0;
    while (k < steps.size()) {
        if (!beyond(CourseValue(steps[k], rule.Quantity), rule)) {
            ++k;
            continue;
        }
        size_t end = k + 1;
        while (end < steps.size() && beyond(CourseValue(steps[end], rule.Quantity), rule))
            ++end;
        const ThresholdEvent event = eventOf(steps, k, end, rule);
        // A period that is too short is left out of both the list and the total, so TotalHours is
        // the sum over the kept events.
        if (event.Hours >= rule.MinimumHours) {
            result.Events.push_back(event);
            result.TotalHours += event.Hours;
        }
        // The step at `end` is either past the course or already known to fail the rule, so no
        // step within the period is looked at again.
        k = end;
    }
    return result;
}

} // namespace kinetra
