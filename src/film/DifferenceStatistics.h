#pragma once

#include "film/PeriodStatistics.h"

#include <array>
#include <vector>

namespace kinetra {

class TFilmDifference;
class TProgressSink;

// The quantities of a film of differences, in SI: K, K, %, hPa, kg/m³ and mass percent.
enum class TDifferenceQuantity {
    Temperature,
    Dewpoint,
    RelativeHumidity,
    VapourPressure,
    WaterContent,
    MassPercent,
};
inline constexpr int kDifferenceQuantities = 6;

// The differences of the air on the two sides.
enum class TBoundaryDifference {
    ExteriorTemperature,
    InteriorTemperature,
    ExteriorRelativeHumidity,
    InteriorRelativeHumidity,
    ExteriorVapourPressure,
    InteriorVapourPressure,
};
inline constexpr int kBoundaryDifferences = 6;

// One difference over the period: its summary, and the dates (days since 1899-12-30, as the film
// of differences shows them) of the steps where its minimum and maximum first occur.
struct TDifferenceSeries {
    TSeriesSummary Summary;
    double MinimumDate = 0;
    double MaximumDate = 0;
};

// Per element statistics of A − B over a period, each difference in SI.
struct TDifferenceStatistics {
    double From = 0; // dates of the first and the last step, days since 1899-12-30 as shown
    double To = 0;
    int Steps = 0;
    double Hours = 0;            // the steps' weights added up
    std::vector<double> Centres; // cm
    // Indexed by TDifferenceQuantity, one series per element; mass percent is empty unless both
    // films hold the same materials.
    std::array<std::vector<TDifferenceSeries>, kDifferenceQuantities> Elements;
    // Indexed by TBoundaryDifference.
    std::array<TDifferenceSeries, kBoundaryDifferences> Boundary;
};

// Reads the film once from the step at or before `from` (days, as shown; its first step when
// earlier) through the first step at or after `to` (held at the film's end) and summarises each
// difference: minimum, maximum, time-weighted mean (each step's value holds until the next, the
// last one for the film's time step) and the 5 and 95 % values by nearest rank. Cancel in
// `progress` ends early with the steps read so far. Reader errors propagate.
TDifferenceStatistics SummariseDifference(TFilmDifference& film, double from, double to,
                                          TProgressSink& progress);

} // namespace kinetra
