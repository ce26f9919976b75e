// Statistics of a period and the time-depth map over a ten-year hourly film of 200 elements.
// Both read every record once; each figure is a ratio against a plain sequential read of the
// same file in 1 MiB blocks in the same run (the target: at most 1.5). The dewpoints alone
// show what the statistics cannot do without. The statistics of the difference of two such films
// are measured against the statistics of one (the target: at most 1.5).
#include "PlainRead.h"
#include "writers/FIDWriter.h"

#include "common/ProgressSink.h"
#include "film/DifferenceStatistics.h"
#include "film/FIDFile.h"
#include "film/FilmDifference.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmKurve.h"
#include "picture/FilmStatistics.h"
#include "picture/FilmTimeTools.h"
#include "picture/TimeDepthMap.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

using namespace kinetra;
using bench::Clock;
using bench::plainRead;
using bench::secondsSince;

namespace {

constexpr int kSteps = 87'600;
constexpr int kElements = 200;

// Step k's record: values that change with depth and time, as a real wall's do.
void tenYearStep(int k, std::vector<float>& values) {
    values[0] = float(k);
    const float season = float(std::sin(k * 6.283185307 / 8760));
    for (int j = 0; j < kElements; ++j) {
        values[16 + 3 * j] = 10 + 10 * season * float(kElements - j) / kElements;
        values[17 + 3 * j] = 20 + float(k % 24);
        values[18 + 3 * j] = 70 + 20 * season + float(j % 7);
    }
}

QTemporaryDir& filmFolder() {
    static QTemporaryDir dir;
    return dir;
}

// The ten-year film, or with `variant` another wall: 1.5 K colder and 5 % drier throughout.
QString writeTenYearFilm(bool variant) {
    FIDFilm film;
    film.SetLayers({{QStringLiteral("Plaster"), 1.5, kElements / 5},
                    {QStringLiteral("Brick"), 24, kElements * 3 / 5},
                    {QStringLiteral("Insulation"), 10, kElements / 5}});
    film.StartDate = 36892; // 2001-01-01
    film.TotalHours = kSteps - 1;
    film.GeneratedSteps = kSteps;
    film.StepGenerator = [variant](int k, std::vector<float>& values) {
        tenYearStep(k, values);
        for (int j = 0; variant && j < kElements; ++j) {
            values[16 + 3 * j] -= 1.5f;
            values[18 + 3 * j] -= 5.0f;
        }
    };
    const QString file = filmFolder().filePath(variant ? QStringLiteral("variant.fid")
                                                       : QStringLiteral("ten-years.fid"));
    WriteFIDFile(file, film);
    return file;
}

const QString& tenYearFilm() {
    static const QString path = writeTenYearFilm(false);
    return path;
}

const QString& variantFilm() {
    static const QString path = writeTenYearFilm(true);
    return path;
}

// Runs `timed` (returning the seconds it measured) and the plain read alternately. Both are
// warmed up once, as in the viewer, which has drawn text and read the film before; the first
// run of a process, which also pays for the fonts and memory it never touched before, is
// reported on its own.
template <typename Timed> void againstPlainRead(benchmark::State& state, Timed timed) {
    const QString& path = tenYearFilm();
    const double firstPlain = plainRead(path);
    const double first = timed(path);
    double seconds = 0;
    double plainSeconds = 0;
    for (auto _ : state) {
        seconds += timed(path);
        plainSeconds += plainRead(path);
    }
    const double n = double(state.iterations());
    state.counters["work_ms"] = seconds / n * 1e3;
    state.counters["plain_ms"] = plainSeconds / n * 1e3;
    state.counters["work_to_plain"] = seconds / plainSeconds;
    state.counters["first_ms"] = first * 1e3;
    state.counters["first_to_first_plain"] = first / firstPlain;
}

// What `stats` does: the film opened in a canvas, the statistics of its whole period.
double periodStatistics(const QString& path) {
    const auto start = Clock::now();
    std::unique_ptr<TFilmCanvas> canvas = TFilmCanvas::CreateFromFile(path);
    canvas->Resize(857, 600);
    TSilentProgress progress;
    const auto statistics = StatisticsUpToDate(*canvas, EndOfFilmDate, progress);
    benchmark::DoNotOptimize(statistics->Steps);
    return secondsSince(start);
}

void BM_PeriodStatistics(benchmark::State& state) {
    againstPlainRead(state, periodStatistics);
}
BENCHMARK(BM_PeriodStatistics)->Iterations(3)->Unit(benchmark::kMillisecond);

// A floor under the statistics, not our code's figure: the dewpoint of every element and step
// of the film (its time-weighted mean needs each one), from values already in memory, on one
// processor.
void BM_DewpointsAlone(benchmark::State& state) {
    std::vector<float> temperature;
    std::vector<float> humidity;
    std::vector<float> record(16 + 3 * kElements);
    for (int k = 0; k < kSteps; ++k) {
        tenYearStep(k, record);
        for (int j = 0; j < kElements; ++j) {
            temperature.push_back(record[16 + 3 * j]);
            humidity.push_back(record[18 + 3 * j]);
        }
    }
    againstPlainRead(state, [&](const QString&) {
        const auto start = Clock::now();
        double sum = 0;
        for (std::size_t i = 0; i < temperature.size(); ++i)
            sum += FilmDewpoint(temperature[i], humidity[i] / 100.0);
        benchmark::DoNotOptimize(sum);
        return secondsSince(start);
    });
}
BENCHMARK(BM_DewpointsAlone)->Iterations(3)->Unit(benchmark::kMillisecond);

// What `diff` does: both films opened as their difference, the statistics of every difference
// over the common period; against the statistics of one of them, alternately, as above.
void BM_DifferenceStatistics(benchmark::State& state) {
    const auto difference = [] {
        const auto start = Clock::now();
        const std::unique_ptr<TFilmDifference> film =
            TFilmDifference::Open(nullptr, tenYearFilm(), variantFilm(), {});
        TSilentProgress progress;
        const auto [from, to] = film->DateRange();
        const TDifferenceStatistics statistics = SummariseDifference(*film, from, to, progress);
        benchmark::DoNotOptimize(statistics.Steps);
        return secondsSince(start);
    };
    plainRead(variantFilm());
    const double firstStats = periodStatistics(tenYearFilm());
    const double first = difference();
    double seconds = 0;
    double statsSeconds = 0;
    for (auto _ : state) {
        seconds += difference();
        statsSeconds += periodStatistics(tenYearFilm());
    }
    const double n = double(state.iterations());
    state.counters["diff_ms"] = seconds / n * 1e3;
    state.counters["stats_ms"] = statsSeconds / n * 1e3;
    state.counters["diff_to_stats"] = seconds / statsSeconds;
    state.counters["first_to_first_stats"] = first / firstStats;
}
BENCHMARK(BM_DifferenceStatistics)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_TimeDepthMap(benchmark::State& state) {
    againstPlainRead(state, [](const QString& path) {
        const auto start = Clock::now();
        TFIDFile source(nullptr, path);
        TTimeDepthMapRequest request;
        request.Quantity = TMapQuantity::Humidity;
        request.Contours = {80, 95};
        TSilentProgress progress;
        const TTimeDepthMap map = TTimeDepthMap::Build(source, request, progress);
        benchmark::DoNotOptimize(map.Image.constBits());
        return secondsSince(start);
    });
}
BENCHMARK(BM_TimeDepthMap)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

// The canvas and the map draw text: a GUI application (QT_QPA_PLATFORM=offscreen headless).
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
