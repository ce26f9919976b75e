#pragma once

#include <functional>

namespace kinetra {

class TFilmCanvas;
class TProgressSink;

// A date beyond every film: seeking it reaches the last step (days since 1899-12-30, as shown).
inline constexpr double EndOfFilmDate = 1e20;

// Moves the film to the step of a shown date and redraws it afresh (traces and mean cleared).
// False, with nothing redrawn, when the reader does not reach the date.
bool JumpToFilmDate(TFilmCanvas& canvas, double date);

// Film hours (single precision, as the steps store them) from the film's start to `date`, which
// is first held at the film's end. Counted on the film calendar, also across 29 February.
float MeanTargetHours(const TFilmCanvas& canvas, double date);

// Averages the profiles of every stored step from the current one up to `date` (the first step
// at or after it, held at the film's end) and draws the mean picture; the film stays at the last
// step averaged. Returns false, doing nothing, when `date` is not after the current step.
// `onStarted` runs once averaging begins (the viewer reports itself busy). Cancel in `progress`
// ends early and shows the mean gathered so far. A reader error ends the averaging: the film is
// put back to the step it showed and redrawn, and the error propagates.
bool MeanUpToDate(TFilmCanvas& canvas, double date, TProgressSink& progress,
                  const std::function<void()>& onStarted = {});

} // namespace kinetra
