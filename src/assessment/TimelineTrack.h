#pragma once

#include "assessment/MouldAssessment.h"
#include "assessment/ThresholdEvents.h"

#include <QString>

#include <optional>
#include <vector>

namespace kinetra {

class TProgressSink;

// What the viewer's timeline draws of one element over the whole film: its relative humidity and
// temperature as a band per film day, the periods of high humidity and the first dates of the
// mould index reaching 1 and 3. Made from the element's course (one pass over the film).
struct TTimelineTrack {
    // The lowest and highest values of the steps whose date falls in one film day.
    struct Day {
        double Date = 0;           // days since 1899-12-30 (as shown) of the day's first step
        float MinimumHumidity = 0; // %
        float MaximumHumidity = 0;
        float MinimumTemperature = 0; // °C
        float MaximumTemperature = 0;
    };

    int Element = 0;
    QString Layer;
    std::vector<Day> Days;
    std::vector<ThresholdEvent> Events;
    std::optional<double> GrowthStarts;  // first date with M ≥ 1
    std::optional<double> GrowthVisible; // first date with M ≥ 3

    // The track of a course (CourseStep order, durations set), judged by `mould` and `rule`.
    static TTimelineTrack OfCourse(const std::vector<CourseStep>& steps, int element,
                                   const MouldSettings& mould, const ThresholdRule& rule);

    // Opens the film at `path` on its own (so this may run on a worker thread) and reads the
    // element's course with progress, judged by `mould` and `rule`. nullopt when `progress`
    // cancelled. Throws std::runtime_error naming the film when it cannot be opened or read.
    static std::optional<TTimelineTrack> Scan(const QString& path, bool absoluteYears, int element,
                                              const MouldSettings& mould, const ThresholdRule& rule,
                                              TProgressSink& progress);
};

} // namespace kinetra
