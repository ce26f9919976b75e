// FID films: every figure is a ratio against work measured in the same run. Stepping compares
// with the physical limit, a plain sequential read of the same file in 1 MiB blocks after one
// warm-up read; going to the last step and seeking a date near the end compare a long film with a
// short one of the same elements, so a ratio near 1 means the cost does not grow with the film.
#include "PlainRead.h"
#include "writers/FIDWriter.h"

#include "film/FIDFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace kinetra;
using bench::Clock;
using bench::plainRead;
using bench::secondsSince;

namespace {

constexpr int kShortFilm = 200;
constexpr int kLongFilm = 100'000;
constexpr int kElements = 200;

// Films of kElements elements in three layers with hourly steps, written once per run.
const QString& filmWithSteps(int steps) {
    static QTemporaryDir dir;
    static std::map<int, QString> paths;
    auto found = paths.find(steps);
    if (found != paths.end())
        return found->second;
    FIDFilm film;
    film.SetLayers({{QStringLiteral("Plaster"), 1.5, kElements / 5},
                    {QStringLiteral("Brick"), 24, kElements * 3 / 5},
                    {QStringLiteral("Insulation"), 10, kElements / 5}});
    film.StartDate = 36892; // 2001-01-01
    film.TotalHours = steps - 1;
    film.GeneratedSteps = steps;
    film.StepGenerator = [](int k, std::vector<float>& values) {
        values[0] = float(k);
        for (std::size_t i = 16; i < values.size(); ++i)
            values[i] = float(k % 97) + float(i);
    };
    const QString path = dir.filePath(QStringLiteral("film%1.fid").arg(steps));
    WriteFIDFile(path, film);
    return paths.emplace(steps, path).first->second;
}

double openAndFirstStep(const QString& path) {
    const auto start = Clock::now();
    TFIDFile film(nullptr, path);
    benchmark::DoNotOptimize(film.Values.data());
    return secondsSince(start);
}

// Open plus the first step (which the constructor loads) of a short and a long film, alternating
// in one run; the ratio should stay near 1.
void BM_OpenAndFirstStep(benchmark::State& state) {
    const QString& shortFilm = filmWithSteps(kShortFilm);
    const QString& longFilm = filmWithSteps(kLongFilm);
    double shortSeconds = 0;
    double longSeconds = 0;
    for (auto _ : state) {
        shortSeconds += openAndFirstStep(shortFilm);
        longSeconds += openAndFirstStep(longFilm);
    }
    const double n = double(state.iterations());
    state.counters["short_us"] = shortSeconds / n * 1e6;
    state.counters["long_us"] = longSeconds / n * 1e6;
    state.counters["long_to_short"] = longSeconds / shortSeconds;
}
BENCHMARK(BM_OpenAndFirstStep)->Unit(benchmark::kMicrosecond);

// Every step of the long film with Next against the plain read of the same file;
// next_to_plain is the bytes per second of Next relative to the plain read (1: as fast).
void BM_StepThroughFilm(benchmark::State& state) {
    const QString& path = filmWithSteps(kLongFilm);
    plainRead(path); // warm-up
    double nextSeconds = 0;
    double plainSeconds = 0;
    double nextBytes = 0;
    const double fileBytes = double(QFile(path).size());
    for (auto _ : state) {
        auto start = Clock::now();
        TFIDFile film(nullptr, path);
        std::int64_t steps = 1;
        while (!film.AtLimit(false)) {
            film.Next();
            ++steps;
        }
        benchmark::DoNotOptimize(film.Values.data());
        nextSeconds += secondsSince(start);
        nextBytes += double(steps * film.Reader()->RecordSize());
        plainSeconds += plainRead(path);
    }
    const double n = double(state.iterations());
    state.counters["next_MB_per_s"] = nextBytes / nextSeconds / 1e6;
    state.counters["plain_MB_per_s"] = fileBytes * n / plainSeconds / 1e6;
    state.counters["next_to_plain"] = (nextBytes / nextSeconds) / (fileBytes * n / plainSeconds);
}
BENCHMARK(BM_StepThroughFilm)->Unit(benchmark::kMillisecond);

// Runs `timed` (which returns the seconds it measured) on the short and then the long film, each
// time; reports the long film's time relative to the short film's.
template <typename Timed> void compareFreshFilms(benchmark::State& state, Timed timed) {
    double seconds[2] = {0, 0};
    for (auto _ : state) {
        seconds[0] += timed(filmWithSteps(kShortFilm));
        seconds[1] += timed(filmWithSteps(kLongFilm));
    }
    state.counters["long_to_short"] = seconds[1] / seconds[0];
}

// Going to the last step as the command-line tool did before, with First and Next: grows with
// the film (the "before" figure of BM_GoToLastStep).
void BM_StepToLastStepByNext(benchmark::State& state) {
    compareFreshFilms(state, [](const QString& path) {
        TFIDFile film(nullptr, path);
        const auto start = Clock::now();
        film.First();
        while (!film.AtLimit(false))
            film.Next();
        benchmark::DoNotOptimize(film.Values.data());
        return secondsSince(start);
    });
}
BENCHMARK(BM_StepToLastStepByNext)->Iterations(3)->Unit(benchmark::kMillisecond);

// Runs `move` on an open short and an open long film in turn, after `away` moved each elsewhere;
// reports the long film's time relative to the short film's.
template <typename Away, typename Move>
void compareLongWithShort(benchmark::State& state, Away away, Move move) {
    TFIDFile shortFilm(nullptr, filmWithSteps(kShortFilm));
    TFIDFile longFilm(nullptr, filmWithSteps(kLongFilm));
    double shortSeconds = 0;
    double longSeconds = 0;
    for (auto _ : state) {
        for (auto [film, seconds] :
             {std::pair{&shortFilm, &shortSeconds}, std::pair{&longFilm, &longSeconds}}) {
            away(*film);
            const auto start = Clock::now();
            move(*film);
            benchmark::DoNotOptimize(film->Values.data());
            *seconds += secondsSince(start);
        }
    }
    const double n = double(state.iterations());
    state.counters["short_us"] = shortSeconds / n * 1e6;
    state.counters["long_us"] = longSeconds / n * 1e6;
    state.counters["long_to_short"] = longSeconds / shortSeconds;
}

void BM_GoToLastStep(benchmark::State& state) {
    compareLongWithShort(
        state, [](TFIDFile& film) { film.GoToStep(0); },
        [](TFIDFile& film) { film.GoToStep(film.LastStep); });
}
BENCHMARK(BM_GoToLastStep)->Unit(benchmark::kMicrosecond);

void BM_SeekDateNearTheEnd(benchmark::State& state) {
    compareLongWithShort(
        state, [](TFIDFile& film) { film.SeekDate(film.ShownStartDate()); },
        [](TFIDFile& film) {
            film.SeekDate(film.ShownStartDate() + (film.LastStep - 1.5) / 24.0);
        });
}
BENCHMARK(BM_SeekDateNearTheEnd)->Unit(benchmark::kMicrosecond);

// The first date seek of a film just opened, open included.
void BM_OpenAndSeekDateNearTheEnd(benchmark::State& state) {
    compareFreshFilms(state, [](const QString& path) {
        const auto start = Clock::now();
        TFIDFile film(nullptr, path);
        film.SeekDate(film.ShownStartDate() + (film.LastStep - 1.5) / 24.0);
        benchmark::DoNotOptimize(film.Values.data());
        return secondsSince(start);
    });
}
BENCHMARK(BM_OpenAndSeekDateNearTheEnd)->Unit(benchmark::kMicrosecond);

// Random date seeks against random reads of one record; seek_to_read near 1 means a seek costs
// about one record read.
void BM_RandomSeek(benchmark::State& state) {
    const QString& path = filmWithSteps(kLongFilm);
    TFIDFile film(nullptr, path);
    const std::int64_t recordSize = film.Reader()->RecordSize();
    const std::int64_t first = film.Reader()->FirstRecordOffset();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QByteArray record(recordSize, Qt::Uninitialized);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> step(0, kLongFilm - 1);
    double seekSeconds = 0;
    double readSeconds = 0;
    for (auto _ : state) {
        const int k = step(random);
        auto start = Clock::now();
        film.SeekDate(film.ShownStartDate() + k / 24.0);
        benchmark::DoNotOptimize(film.Values.data());
        seekSeconds += secondsSince(start);
        start = Clock::now();
        file.seek(first + std::int64_t(step(random)) * recordSize);
        file.read(record.data(), recordSize);
        benchmark::DoNotOptimize(record.data());
        readSeconds += secondsSince(start);
    }
    state.counters["seek_to_read"] = seekSeconds / readSeconds;
}
BENCHMARK(BM_RandomSeek)->Unit(benchmark::kMicrosecond);

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// Resident memory while stepping through the whole long film and after a date seek; neither
// should grow with the film.
void BM_MemoryWhileStepping(benchmark::State& state) {
    const QString& path = filmWithSteps(kLongFilm);
    long stepping = 0;
    long seeking = 0;
    for (auto _ : state) {
        TFIDFile film(nullptr, path);
        const long before = residentKilobytes();
        while (!film.AtLimit(false))
            film.Next();
        const long stepped = residentKilobytes();
        film.SeekDate(film.ShownStartDate() + 10);
        stepping = stepped - before;
        seeking = residentKilobytes() - stepped;
    }
    state.counters["stepping_growth_kB"] = double(stepping);
    state.counters["seek_growth_kB"] = double(seeking);
}
BENCHMARK(BM_MemoryWhileStepping)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
