#pragma once

#include "film/PeriodStatistics.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace kinetra {

class TFilmCanvas;
class TProgressSink;

// Per element statistics of the quantities a film shows, over a period of stored steps, in the
// canvas's display units (and the humidity curve's choice of relative humidity or vapour
// pressure, the water content curve's of kg/m³ or mass percent).
struct TFilmStatistics {
    double From = 0; // date of the first step, days since 1899-12-30 as shown
    double To = 0;   // date of the last step
    int Steps = 0;
    double Hours = 0;            // the steps' weights added up
    std::vector<double> Centres; // element centres, display length unit
    // Indexed by FilmCurveKind; one summary per element.
    std::array<std::vector<TSeriesSummary>, 4> Quantities;
    bool VapourPressure = false; // the humidity quantity is vapour pressure
};

// Reads every stored step from the current one through the first at or after `date` (held at the
// film's end; a date on a step ends there), in a pass and, for the exact 5 and 95 % values, a
// further pass or more over the same steps in bounded memory, and draws the
// statistics under the profiles: the band from minimum to maximum, the 5 to 95 % band and the
// time-weighted mean, kept until the next Relayout ("Delete History"). The film stays at the
// last step gathered and the calendar shows the period. Nothing happens, and nullopt comes back,
// when `date` is not after the current step. Cancel in `progress` during the first pass ends
// early with the steps read so far; a reader error puts the film back to its step and
// propagates.
std::optional<TFilmStatistics> StatisticsUpToDate(TFilmCanvas& canvas, double date,
                                                  TProgressSink& progress,
                                                  const std::function<void()>& onStarted = {});

} // namespace kinetra
