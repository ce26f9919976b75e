#pragma once

#include "assessment/MouldAssessment.h"
#include "film/ElementCourse.h"

#include <QString>

#include <optional>
#include <vector>

namespace kinetra {

class TFilmDataSource;
class TProgressSink;

// One position of a film to summarise: an element and the mould classes to judge it by.
struct TSummaryPosition {
    int Element = 0;
    MouldSettings Mould;
    int Interface = 0; // the layer boundary it lies beside (after layer k, 1-based); 0: none
};

// Water content of one element over one film year: the year's hours from the film's first step
// (years of 8760 h, the film calendar's), the last one cut where the film ends.
struct TYearWater {
    int Year = 1;
    double From = 0;  // days since 1899-12-30 (as shown) of the year's first step
    double To = 0;    // of its last step: the next year's first, or the film's last
    double Hours = 0; // from From to To
    double Start = 0; // kg/m³ at From
    double End = 0;   // kg/m³ at To
};

// What a study compares of one position: the numbers of the course, the mould index and the
// threshold events, all from the same steps.
struct TPositionSummary {
    TSummaryPosition Position;
    QString Layer;
    double CentreCm = 0;
    double FirstDate = 0; // days since 1899-12-30 (as shown) of the first and last step
    double LastDate = 0;
    double MinimumTemperature = 0; // °C
    double MinimumTemperatureDate = 0;
    double HoursAbove80 = 0; // hours with relative humidity above 80 % (threshold events)
    double HoursAbove95 = 0;
    double MeanHumidity = 0; // %, each step's value weighted by its duration
    MouldAssessment Mould;
    bool Ashrae160Passed = true; // hours were assessed and none meets the criterion
    std::vector<TYearWater> Years;
};

// The summary of several positions of a film, read in one pass: the core of `kinetra-cli
// summary`, the viewer's component overview and the Python module.
class TStudySummary {
public:
    // The elements on each side of every boundary between two layers, in order from surface 1,
    // with the interface they lie beside; settings as `mould`.
    static std::vector<TSummaryPosition> InterfacePositions(const TFilmDataSource& source,
                                                            const MouldSettings& mould);

    // Summarises `positions` (elements of the valid film `source`) over every stored step. Moves
    // the film and leaves it at the step it showed. nullopt when `progress` cancelled. A reader
    // error propagates.
    static std::optional<std::vector<TPositionSummary>>
    Summarise(TFilmDataSource& source, const std::vector<TSummaryPosition>& positions,
              TProgressSink& progress);

    // The summary of one position's course (CourseStep order, durations set). Hours count the
    // time inside the film; the mean humidity weighs the last step by `meanLastStepHours` when
    // given (the period statistics give it the film's time step), else by its duration.
    static TPositionSummary OfCourse(const std::vector<CourseStep>& steps,
                                     const TSummaryPosition& position,
                                     std::optional<double> meanLastStepHours = std::nullopt);
};

} // namespace kinetra
