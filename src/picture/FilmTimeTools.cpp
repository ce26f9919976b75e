#include "picture/FilmTimeTools.h"

#include "common/FilmCalendar.h"
#include "common/ProgressSink.h"
#include "picture/FilmCanvas.h"

#include <algorithm>

namespace kinetra {

namespace {

// Ends the mean display without losing the step: the film goes back to `date` and is redrawn.
void restoreStep(TFilmCanvas& canvas, double date) {
    canvas.MeanMode = false;
    try {
        canvas.Source->SeekDate(date);
        canvas.Relayout();
    } catch (...) {
        // The first error is the one to report; the picture stays as it was.
    }
}

} // namespace

bool JumpToFilmDate(TFilmCanvas& canvas, double date) {
    if (!canvas.Source->SeekDate(date))
        return false;
    canvas.Relayout();
    return true;
}

float MeanTargetHours(const TFilmCanvas& canvas, double date) {
    const TFilmDataSource& source = *canvas.Source;
    const double target = std::min(date, source.EndDate());
    return float(FilmHoursBetween(target, source.ShownStartDate()));
}

bool MeanUpToDate(TFilmCanvas& canvas, double date, TProgressSink& progress,
                  const std::function<void()>& onStarted) {
    TFilmDataSource& source = *canvas.Source;
    if (source.Values.empty())
        return false;
    const float startHours = source.Values[kSlotTime];
    const float targetHours = MeanTargetHours(canvas, date);
    if (targetHours <= startHours)
        return false;
    const double startDate = source.CurrentDate();
    canvas.Relayout();
    if (onStarted)
        onStarted();
    progress.ClearCancel();
    progress.ShowProgress(targetHours, startHours);
    try {
        // A target on a stored step also takes the step after it: the loop goes on while the
        // target (plus a millionth of an hour) lies beyond the step just added.
        do {
            canvas.ShowStep(false, TStepMove::Forward);
            ++canvas.MeanCount;
            progress.SetProgress(source.Values[kSlotTime]);
        } while (double(targetHours) + 0.000001 > source.Values[kSlotTime] &&
                 !source.AtLimit(false) && !progress.CancelRequested());
    } catch (...) {
        progress.CloseProgress();
        restoreStep(canvas, startDate);
        throw;
    }
    progress.CloseProgress();
    canvas.MeanMode = true;
    canvas.ShowStep(true, TStepMove::Stay);
    canvas.MeanMode = false;
    return true;
}

} // namespace kinetra
