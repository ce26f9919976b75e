#include "picture/FilmStatistics.h"

#include "common/FilmDisplay.h"
#include "common/ProgressSink.h"
#include "film/FilmDifference.h"
#include "film/PeriodRecorder.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmGraph.h"
#include "picture/FilmKurve.h"
#include "picture/FilmTimeTools.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <utility>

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

// One series of a curve: its display values, and the ranks among the stored singles when the
// display keeps their order.
struct SeriesWork {
    std::vector<double> values;
    std::vector<float> stored;

    TSeriesSummary operator()(const TFilmKurve& curve, int element, const TPeriodRecorder& recorder,
                              const std::vector<double>& weights, double hours) {
        const std::size_t steps = recorder.Steps();
        values.resize(steps);
        curve.DisplayValuesOf(recorder, element, values.data());
        const int slot = curve.OrderKeepingSlot(element);
        if (slot < 0)
            return SummariseSeries(values, weights, hours);
        const float* column = recorder.Column(element, slot);
        stored.assign(column, column + steps);
        // The curve reads only `slot` of the recorded values.
        const auto display = [&](float x) { return curve.SlotDisplayValue(x, element); };
        return SummariseSeries(values, stored, display, weights, hours);
    }
};

// Summarises every element of every curve, on two threads: the series are independent and
// this is most of the work.
void summariseCurves(const std::array<TFilmKurve*, 4>& curves, const TPeriodRecorder& recorder,
                     const std::vector<double>& weights, double hours,
                     TFilmStatistics& statistics) {
    std::vector<std::pair<const TFilmKurve*, int>> series;
    for (const TFilmKurve* curve : curves) {
        const int n = int(curve->Values.size());
        statistics.Quantities[curve->Kind].resize(std::size_t(n));
        for (int j = 0; j < n; ++j)
            series.emplace_back(curve, j);
    }
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        SeriesWork summarise;
        for (std::size_t k = next++; k < series.size(); k = next++) {
            const auto [curve, j] = series[k];
            statistics.Quantities[curve->Kind][std::size_t(j)] =
                summarise(*curve, j, recorder, weights, hours);
        }
    };
    auto helper = std::async(std::launch::async, work);
    work();
    helper.get();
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
    const std::array<TFilmKurve*, 4> curves = curvesByKind(canvas);
    summariseCurves(curves, recorder, weights, statistics.Hours, statistics);
    statistics.VapourPressure = curves[kCurveHumidity]->AltQuantity;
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
        // A film of differences gives its derived quantities ready-made: they are recorded too.
        const auto* difference = dynamic_cast<const TFilmDifference*>(&source);
        TPeriodRecorder recorder(source.ElementCount,
                                 std::size_t(std::min(expected, double(source.LastStep) + 1)),
                                 difference ? difference->DewpointSlot(0) : 0,
                                 difference ? TFilmDifference::kDerivedPerElement : 0);
        gatherSteps(source, targetHours, recorder, progress);
        statistics = summariseAll(canvas, recorder);
    } catch (...) {
        progress.CloseProgress();
        restoreStep(canvas, startDate);
        throw;
    }
    progress.CloseProgress();
    for (TFilmKurve* curve : curvesByKind(canvas)) {
        setBands(*curve, statistics.Quantities[curve->Kind]);
        curve->BandFrom = statistics.From;
        curve->BandTo = statistics.To;
    }
    canvas.StatisticsMode = true;
    canvas.ShowStep(true, TStepMove::Stay);
    canvas.StatisticsMode = false;
    return statistics;
}

} // namespace kinetra
