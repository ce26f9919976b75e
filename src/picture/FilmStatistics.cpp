#include "picture/FilmStatistics.h"

#include "common/FilmDisplay.h"
#include "common/ProgressSink.h"
#include "film/FilmDifference.h"
#include "film/NearestRanks.h"
#include "film/PeriodRecorder.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmGraph.h"
#include "picture/FilmKurve.h"
#include "picture/FilmTimeTools.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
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

// Steps read before they are summarised: the display conversion reads each element's values
// of a block together, and the block is all the film that is kept.
constexpr std::size_t kBlockSteps = 512;

// Where a pass over the period ends: at the first step at or after `targetHours`, and after
// `steps` steps. Only the first pass may be cancelled; `progressFrom` is added to the hours shown.
struct PassEnd {
    float targetHours = 0;
    std::size_t steps = SIZE_MAX;
    bool cancellable = false;
    double progressFrom = 0;
};

// Reads forward from the current step to `end` in blocks of up to kBlockSteps steps, each handed
// to `onBlock`; the film ends at the last step read. Returns the steps read.
std::size_t readBlocks(TFilmDataSource& source, TPeriodRecorder& block, const PassEnd& end,
                       TProgressSink& progress,
                       const std::function<void(const TPeriodRecorder&)>& onBlock) {
    const std::size_t width = source.Values.size();
    std::size_t read = 0;
    float lastHours = 0;
    // A target on a stored step ends there; one between two steps takes the later one.
    const auto wanted = [&] {
        const bool beforeTarget = lastHours < double(end.targetHours) - 0.000001;
        return read == 0 || (read < end.steps && beforeTarget);
    };
    const auto hand = [&] {
        block.Finish();
        onBlock(block);
        block.Restart();
    };
    source.ScanForward([&](const float* records, std::size_t count) {
        std::size_t taken = 0;
        for (; taken < count && wanted(); ++taken, ++read) {
            const float* r = records + taken * width;
            block.Record({r, width});
            lastHours = r[kSlotTime];
            if (block.Steps() == kBlockSteps)
                hand();
        }
        progress.SetProgress(end.progressFrom + lastHours);
        const bool more = wanted() && !(end.cancellable && progress.CancelRequested());
        return TFilmDataSource::RunTaken{taken, more};
    });
    if (block.Steps() > 0)
        hand();
    return read;
}

// One series: a curve and an element, and the recorded value whose order the display keeps (-1:
// none), among which the ranks are then taken: they convert to the same values, without the
// conversion of every step in every pass.
struct Series {
    const TFilmKurve* curve;
    int element;
    int slot;
};

std::vector<Series> allSeries(const std::array<TFilmKurve*, 4>& curves) {
    std::vector<Series> series;
    for (const TFilmKurve* curve : curves)
        for (int j = 0; j < int(curve->Values.size()); ++j)
            series.push_back({curve, j, curve->OrderKeepingSlot(j)});
    return series;
}

// Runs `work` for every series of a block on two threads, each with its own room for values:
// the series are independent and this is most of the work.
void forEachSeries(std::size_t count,
                   const std::function<void(std::size_t, std::vector<double>&)>& work) {
    std::atomic<std::size_t> next{0};
    const auto run = [&] {
        std::vector<double> values;
        for (std::size_t k = next++; k < count; k = next++)
            work(k, values);
    };
    auto helper = std::async(std::launch::async, run);
    run();
    helper.get();
}

// Room for a block of steps. A film of differences gives its derived quantities ready-made: they
// are recorded too.
std::unique_ptr<TPeriodRecorder> blockRecorder(const TFilmDataSource& source) {
    const auto* difference = dynamic_cast<const TFilmDifference*>(&source);
    return std::make_unique<TPeriodRecorder>(source.ElementCount, kBlockSteps,
                                             difference ? difference->DewpointSlot(0) : 0,
                                             difference ? TFilmDifference::kDerivedPerElement : 0);
}

// Back at the period's first step for a further pass.
void rewind(TFilmDataSource& source, double startDate, float startHours) {
    source.SeekDate(startDate);
    if (source.Values.empty() || source.Values[kSlotTime] != startHours)
        throw std::runtime_error("the period's first step could not be read again");
}

// Summarises every element of every curve while the period is read: minimum, maximum and mean
// in the first pass, the 5 and 95 % values in as many passes as their exact ranks need. Only a
// block of steps and the ranks' bounded state are kept, whatever the period's length.
class PeriodSummary {
public:
    explicit PeriodSummary(TFilmCanvas& canvas)
        : m_source(*canvas.Source)
        , m_series(allSeries(curvesByKind(canvas)))
        , m_block(blockRecorder(m_source))
        , m_ranks(m_series.size(), {0.05, 0.95})
        , m_spreads(m_series.size())
        , m_last(m_series.size()) {}

    // Reads the period from the current step through the first step at or after `targetHours`
    // (or a cancel) and as often again as the ranks need.
    void Read(float targetHours, TProgressSink& progress) {
        const float startHours = m_source.Values[kSlotTime];
        const double startDate = m_source.CurrentDate();
        const double span = double(targetHours) - double(startHours);
        m_ranks.StartPass();
        readBlocks(m_source, *m_block, {targetHours, SIZE_MAX, true, 0}, progress,
                   [&](const TPeriodRecorder& block) { spread(block); });
        m_ranks.EndPass();
        // The last step holds for the film's time step.
        const double last = double(m_source.TimeStep);
        m_hours += last;
        for (std::size_t k = 0; k < m_series.size(); ++k)
            m_spreads[k].Add(&m_last[k], &last, 1);
        while (m_ranks.NeedsPass()) {
            rewind(m_source, startDate, startHours);
            m_ranks.StartPass();
            const std::size_t read =
                readBlocks(m_source, *m_block, {targetHours, m_steps, false, span}, progress,
                           [&](const TPeriodRecorder& block) { rank(block); });
            if (read != m_steps)
                throw std::runtime_error("the film changed while its statistics were read");
            m_ranks.EndPass();
        }
    }

    std::size_t Steps() const { return m_steps; }
    double Hours() const { return m_hours; }

    void Fill(TFilmStatistics& statistics) const {
        for (std::size_t k = 0; k < m_series.size(); ++k) {
            const Series& series = m_series[k];
            const auto display = [&](double x) {
                return series.slot < 0 ? x : series.curve->SlotDisplayValue(x, series.element);
            };
            TSeriesSummary summary = m_spreads[k].Summary(m_hours);
            summary.P05 = display(m_ranks.Value(k, 0));
            summary.P95 = display(m_ranks.Value(k, 1));
            auto& quantity = statistics.Quantities[series.curve->Kind];
            quantity.resize(std::max(quantity.size(), std::size_t(series.element) + 1));
            quantity[std::size_t(series.element)] = summary;
        }
    }

private:
    // Each step's weight is the hours until the next, so a block's last step is added to the
    // spreads with the next block (or the period's end), in the order of the steps.
    void spread(const TPeriodRecorder& block) {
        const std::vector<double>& hours = block.Hours();
        const std::size_t n = hours.size();
        // weights[0] for the step before the block, weights[i] for the block's step i - 1.
        std::vector<double> weights(n);
        const bool carried = m_steps > 0;
        if (carried)
            weights[0] = hours[0] - m_lastHours;
        for (std::size_t i = 1; i < n; ++i)
            weights[i] = hours[i] - hours[i - 1];
        for (std::size_t i = carried ? 0 : 1; i < n; ++i)
            m_hours += weights[i];
        forEachSeries(m_series.size(), [&](std::size_t k, std::vector<double>& values) {
            displayValues(k, block, values);
            if (carried)
                m_spreads[k].Add(&m_last[k], weights.data(), 1);
            m_spreads[k].Add(values.data(), weights.data() + 1, n - 1);
            m_last[k] = values[n - 1];
            addRanked(k, block, values);
        });
        m_lastHours = hours.back();
        m_steps += n;
    }

    void rank(const TPeriodRecorder& block) {
        forEachSeries(m_series.size(), [&](std::size_t k, std::vector<double>& values) {
            if (!m_ranks.Wants(k))
                return;
            if (m_series[k].slot < 0)
                displayValues(k, block, values);
            addRanked(k, block, values);
        });
    }

    // The values ranked of series k: the recorded ones the display keeps in order, or `values`.
    void addRanked(std::size_t k, const TPeriodRecorder& block, const std::vector<double>& values) {
        const Series& series = m_series[k];
        if (series.slot < 0)
            m_ranks.Add(k, values);
        else
            m_ranks.Add(k, std::span(block.Column(series.element, series.slot), block.Steps()));
    }

    void displayValues(std::size_t k, const TPeriodRecorder& block,
                       std::vector<double>& values) const {
        values.resize(block.Steps());
        m_series[k].curve->DisplayValuesOf(block, m_series[k].element, values.data());
    }

    TFilmDataSource& m_source;
    std::vector<Series> m_series;
    std::unique_ptr<TPeriodRecorder> m_block;
    TNearestRanks m_ranks;
    std::vector<TSeriesSpread> m_spreads;
    std::vector<double> m_last; // each series' value at the last step read
    double m_lastHours = 0;
    std::size_t m_steps = 0;
    double m_hours = 0; // the weights added up, in the order of the steps
};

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

TFilmStatistics summarisePeriod(TFilmCanvas& canvas, float targetHours, TProgressSink& progress) {
    PeriodSummary period(canvas);
    period.Read(targetHours, progress);
    const TFilmDataSource& source = *canvas.Source;
    TFilmStatistics statistics;
    statistics.From = canvas.MeanStart;
    statistics.To = source.CurrentDate();
    statistics.Steps = int(period.Steps());
    statistics.Hours = period.Hours();
    const int n = std::min<int>(source.ElementCount, int(source.Centres.size()));
    for (int j = 0; j < n; ++j)
        statistics.Centres.push_back(FilmToDisplay(kQuantityLengthCm, canvas.SIUnits(), false,
                                                   double(source.Centres[std::size_t(j)])));
    period.Fill(statistics);
    statistics.VapourPressure = curvesByKind(canvas)[kCurveHumidity]->AltQuantity;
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
    // The first pass fills the first half; the passes for the exact ranks the second.
    progress.ShowProgress(2 * double(targetHours) - double(startHours), startHours);
    TFilmStatistics statistics;
    try {
        statistics = summarisePeriod(canvas, targetHours, progress);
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
