#include "picture/FilmStatistics.h"

#include "common/FilmDisplay.h"
#include "common/ProgressSink.h"
#include "film/PeriodRecorder.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmGraph.h"
#include "picture/FilmKurve.h"
#include "picture/FilmTimeTools.h"

#include <algorithm>

namespace kinetra {

namespace {

std::array<TFilmKurve*, 4> curvesByKind(TFilmCanvas& canvas) {
    std::array<TFilmKurve*, 4> curves{};
    for (TFilmGraph* graph : {canvas.HeatGraph.get(), canvas.MoistureGraph.get()})
        for (TFilmKurve* curve : {graph->FirstCurve.get(), graph->SecondCurve.get()})
            curves[curve->Kind] = curve;
    return curves;
}

// Reads forward from the current step; the film ends at the last step recorded.
void gatherSteps(TFilmDataSource& source, float targetHours, TPeriodRecorder& recorder,
                 TProgressSink& progress) {
    const std::size_t width = source.Values.size();
    float lastHours = 0;
    bool any = false;
    source.ScanForward([&](const float* records, std::size_t count) {
        std::size_t taken = 0;
        // A target on a stored step ends there; one between two steps takes the later one.
        for (; taken < count && (!any || double(targetHours) - 0.000001 > lastHours); ++taken) {
            const float* r = records + taken * width;
            recorder.Record({r, width});
            lastHours = r[kSlotTime];
            any = true;
        }
        progress.SetProgress(lastHours);
        const bool more = double(targetHours) - 0.000001 > lastHours && !progress.CancelRequested();
        return TFilmDataSource::RunTaken{taken, more};
    });
    recorder.Finish();
}

std::vector<TSeriesSummary> summarise(const TFilmKurve& curve, const TPeriodRecorder& recorder,
                                      const std::vector<double>& weights, double hours) {
    const int n = int(curve.Values.size());
    const std::size_t steps = recorder.Steps();
    std::vector<TSeriesSummary> result(static_cast<std::size_t>(n));
    std::vector<double> values(steps);
    for (int j = 0; j < n; ++j) {
        const float* t = recorder.Column(j, 0);
        const float* w = recorder.Column(j, 1);
        const float* h = recorder.Column(j, 2);
        curve.DisplayValuesOf(t, w, h, steps, j, values.data());
        result[std::size_t(j)] = SummariseSeries(values, weights, hours);
    }
    return result;
}

void setBands(TFilmKurve& curve, const std::vector<TSeriesSummary>& summaries) {
    const std::size_t n = summaries.size();
    for (auto* band :
         {&curve.BandMinimum, &curve.BandMaximum, &curve.BandP05, &curve.BandP95, &curve.BandMean})
        band->resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        curve.BandMinimum[j] = summaries[j].Minimum;
        curve.BandMaximum[j] = summaries[j].Maximum;
        curve.BandP05[j] = summaries[j].P05;
        curve.BandP95[j] = summaries[j].P95;
        curve.BandMean[j] = summaries[j].Mean;
    }
}

TFilmStatistics summariseAll(TFilmCanvas& canvas, const TPeriodRecorder& recorder) {
    const TFilmDataSource& source = *canvas.Source;
    TFilmStatistics statistics;
    statistics.From = canvas.MeanStart;
    statistics.To = source.CurrentDate();
    statistics.Steps = int(recorder.Steps());
    const std::vector<double> weights = recorder.Weights(double(source.TimeStep));
    for (const double w : weights)
        statistics.Hours += w;
    const int n = std::min<int>(source.ElementCount, int(source.Centres.size()));
    for (int j = 0; j < n; ++j)
        statistics.Centres.push_back(FilmToDisplay(kQuantityLengthCm, canvas.SIUnits(), false,
                                                   double(source.Centres[std::size_t(j)])));
    for (TFilmKurve* curve : curvesByKind(canvas)) {
        statistics.Quantities[curve->Kind] = summarise(*curve, recorder, weights, statistics.Hours);
        if (curve->Kind == kCurveHumidity)
            statistics.VapourPressure = curve->AltQuantity;
    }
    return statistics;
}

void restoreStep(TFilmCanvas& canvas, double date) {
    try {
        canvas.Source->SeekDate(date);
        canvas.Relayout();
    } catch (...) {
        // The first error is the one to report; the picture stays as it was.
    }
}

} // namespace

std::optional<TFilmStatistics> StatisticsUpToDate(TFilmCanvas& canvas, double date,
                                                  TProgressSink& progress,
                                                  const std::function<void()>& onStarted) {
    TFilmDataSource& source = *canvas.Source;
    if (source.Values.empty() || !source.Valid)
        return std::nullopt;
    const float startHours = source.Values[kSlotTime];
    const float targetHours = MeanTargetHours(canvas, date);
    if (targetHours <= startHours)
        return std::nullopt;
    const double startDate = source.CurrentDate();
    canvas.Relayout();
    if (onStarted)
        onStarted();
    progress.ClearCancel();
    progress.ShowProgress(targetHours, startHours);
    TFilmStatistics statistics;
    try {
        const double step = source.TimeStep > 0 ? double(source.TimeStep) : 1.0;
        const double expected = (double(targetHours) - double(startHours)) / step + 2;
        TPeriodRecorder recorder(source.ElementCount,
                                 std::size_t(std::min(expected, double(source.LastStep) + 1)));
        gatherSteps(source, targetHours, recorder, progress);
        statistics = summariseAll(canvas, recorder);
    } catch (...) {
        progress.CloseProgress();
        restoreStep(canvas, startDate);
        throw;
    }
    progress.CloseProgress();
    for (TFilmKurve* curve : curvesByKind(canvas))
        setBands(*curve, statistics.Quantities[curve->Kind]);
    canvas.StatisticsMode = true;
    canvas.ShowStep(true, TStepMove::Stay);
    canvas.StatisticsMode = false;
    return statistics;
}

} // namespace kinetra
