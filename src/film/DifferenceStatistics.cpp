#include "film/DifferenceStatistics.h"

#include "common/FilmCalendar.h"
#include "common/ProgressSink.h"
#include "film/FilmDifference.h"
#include "film/PeriodRecorder.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <memory>

namespace kinetra {

namespace {

// The part of the recorder's values per element that holds each quantity; mass percent has none.
constexpr std::array<int, kDifferenceQuantities> kRecordedPart = {0, 3, 2, 4, 1, -1};

// Closes the progress display whichever way the reading ends.
struct ProgressGuard {
    TProgressSink& progress;
    ~ProgressGuard() { progress.CloseProgress(); }
};

struct Gathered {
    std::unique_ptr<TPeriodRecorder> elements;
    std::array<std::vector<float>, kBoundaryDifferences> boundary;
};

std::array<int, kBoundaryDifferences> boundarySlots(const TFilmDifference& film) {
    return {kSlotAirTemperature1,
            kSlotAirTemperature2,
            kSlotHumidity1,
            kSlotHumidity2,
            film.AirVapourPressureSlot(false),
            film.AirVapourPressureSlot(true)};
}

// Reads forward from the current step through the first step at or after `targetHours`.
void gather(TFilmDifference& film, double targetHours, Gathered& gathered,
            TProgressSink& progress) {
    const std::size_t width = film.Values.size();
    const std::array<int, kBoundaryDifferences> sides = boundarySlots(film);
    double lastHours = 0;
    bool any = false;
    film.ScanForward([&](const float* records, std::size_t count) {
        std::size_t taken = 0;
        // A target on a stored step ends there; one between two steps takes the later one.
        for (; taken < count && (!any || targetHours - 0.000001 > lastHours); ++taken) {
            const float* r = records + taken * width;
            gathered.elements->Record({r, width});
            for (int k = 0; k < kBoundaryDifferences; ++k)
                gathered.boundary[k].push_back(r[sides[k]]);
            lastHours = r[kSlotTime];
            any = true;
        }
        progress.SetProgress(lastHours);
        const bool more = targetHours - 0.000001 > lastHours && !progress.CancelRequested();
        return TFilmDataSource::RunTaken{taken, more};
    });
    gathered.elements->Finish();
}

// One series, copied for the ranks, which reorder it.
struct SeriesWork {
    std::vector<float> values;

    TDifferenceSeries operator()(const float* series, const std::vector<double>& hours,
                                 const std::vector<double>& weights, double total,
                                 const TFilmHoursAfter& dateOf) {
        values.assign(series, series + hours.size());
        TDifferenceSeries result;
        result.Summary = SummariseSeries(values, weights, total);
        result.MinimumDate = dateOf(hours[result.Summary.MinimumIndex]);
        result.MaximumDate = dateOf(hours[result.Summary.MaximumIndex]);
        return result;
    }
};

// Summarises every series on two threads: they are independent and this is most of the work.
void summarise(const TFilmDifference& film, const Gathered& gathered,
               TDifferenceStatistics& statistics) {
    const TPeriodRecorder& recorder = *gathered.elements;
    const std::vector<double> weights = recorder.Weights(double(film.TimeStep));
    for (const double w : weights)
        statistics.Hours += w;
    const TFilmHoursAfter dateOf(film.ShownStartDate());
    // Each task: the series to summarise and where its result goes.
    std::vector<std::pair<const float*, TDifferenceSeries*>> tasks;
    for (int q = 0; q < kDifferenceQuantities; ++q) {
        if (kRecordedPart[q] < 0)
            continue;
        statistics.Elements[q].resize(std::size_t(film.ElementCount));
        for (int j = 0; j < film.ElementCount; ++j)
            tasks.emplace_back(recorder.Column(j, kRecordedPart[q]), &statistics.Elements[q][j]);
    }
    for (int k = 0; k < kBoundaryDifferences; ++k)
        tasks.emplace_back(gathered.boundary[k].data(), &statistics.Boundary[k]);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        SeriesWork one;
        for (std::size_t t = next++; t < tasks.size(); t = next++)
            *tasks[t].second =
                one(tasks[t].first, recorder.Hours(), weights, statistics.Hours, dateOf);
    };
    auto helper = std::async(std::launch::async, work);
    work();
    helper.get();
}

// Mass percent of the same material on both sides: the water content's over its density, a
// factor that keeps the order of the values and their dates.
void addMassPercent(const TFilmDifference& film, TDifferenceStatistics& statistics) {
    if (!film.HasMassPercent())
        return;
    const auto& water = statistics.Elements[int(TDifferenceQuantity::WaterContent)];
    auto& mass = statistics.Elements[int(TDifferenceQuantity::MassPercent)];
    mass = water;
    for (std::size_t j = 0; j < mass.size(); ++j) {
        const double factor = 100.0 / double(film.ElementDensity[j]);
        TSeriesSummary& s = mass[j].Summary;
        for (double* v : {&s.Minimum, &s.Maximum, &s.Mean, &s.P05, &s.P95})
            *v *= factor;
    }
}

} // namespace

TDifferenceStatistics SummariseDifference(TFilmDifference& film, double from, double to,
                                          TProgressSink& progress) {
    TDifferenceStatistics statistics;
    if (!film.Valid)
        return statistics;
    film.SeekDate(from);
    const double start = film.ShownStartDate();
    const double firstHours = film.Values[kSlotTime];
    const double targetHours = FilmHoursBetween(to, start);
    const double step = film.TimeStep > 0 ? double(film.TimeStep) : 1.0;
    const double expected = std::max(targetHours - firstHours, 0.0) / step + 2;
    Gathered gathered;
    gathered.elements = std::make_unique<TPeriodRecorder>(
        film.ElementCount, std::size_t(std::min(expected, double(film.LastStep) + 1)),
        film.DewpointSlot(0), TFilmDifference::kDerivedPerElement);
    progress.ClearCancel();
    progress.ShowProgress(targetHours, firstHours);
    {
        ProgressGuard guard{progress};
        gather(film, targetHours, gathered, progress);
    }
    const std::vector<double>& hours = gathered.elements->Hours();
    statistics.Steps = int(hours.size());
    if (hours.empty())
        return statistics;
    statistics.From = AddFilmHours(hours.front(), start);
    statistics.To = AddFilmHours(hours.back(), start);
    for (int j = 0; j < film.ElementCount; ++j)
        statistics.Centres.push_back(double(film.Centres[std::size_t(j)]));
    summarise(film, gathered, statistics);
    addMassPercent(film, statistics);
    return statistics;
}

} // namespace kinetra
