// FID films: opening costs the header only, stepping reads about as fast as plain sequential
// reads, a seek after the time index is built costs one record read, and memory stays flat.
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

using namespace kinetra;

namespace {

constexpr int kShortFilm = 200;
constexpr int kLongFilm = 100'000;
constexpr int kElements = 50;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Films of kElements elements in three layers with hourly steps, written once per run.
const QString& filmWithSteps(int steps) {
    static QTemporaryDir dir;
    static std::map<int, QString> paths;
    auto found = paths.find(steps);
    if (found != paths.end())
        return found->second;
    FIDFilm film;
    film.SetLayers({{QStringLiteral("Plaster"), 1.5, 10},
                    {QStringLiteral("Brick"), 24, 30},
                    {QStringLiteral("Insulation"), 10, 10}});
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

// Every step with Next against plain sequential reads of one record each; plain_to_next is the
// speed of Next relative to plain reads (1: as fast).
void BM_StepThroughFilm(benchmark::State& state) {
    const QString& path = filmWithSteps(int(state.range(0)));
    double nextSeconds = 0;
    double plainSeconds = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        TFIDFile film(nullptr, path);
        const std::int64_t recordSize = film.Reader()->RecordSize();
        while (!film.AtLimit(false)) {
            film.Next();
            ++steps;
        }
        benchmark::DoNotOptimize(film.Values.data());
        nextSeconds += secondsSince(start);

        start = Clock::now();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        file.seek(film.Reader()->FirstRecordOffset());
        QByteArray record(recordSize, Qt::Uninitialized);
        while (file.read(record.data(), recordSize) == recordSize)
            benchmark::DoNotOptimize(record.data());
        plainSeconds += secondsSince(start);
    }
    state.counters["steps_per_s"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
    state.counters["plain_to_next"] = plainSeconds / nextSeconds;
}
BENCHMARK(BM_StepThroughFilm)->Arg(20'000)->Unit(benchmark::kMillisecond);

// The first SeekDate builds the time index: one time per record.
void BM_BuildTimeIndex(benchmark::State& state) {
    const QString& path = filmWithSteps(kLongFilm);
    for (auto _ : state) {
        state.PauseTiming();
        TFIDFile film(nullptr, path);
        state.ResumeTiming();
        film.SeekDate(film.ShownStartDate() + 100);
        benchmark::DoNotOptimize(film.Values.data());
    }
    state.counters["steps"] = kLongFilm;
}
BENCHMARK(BM_BuildTimeIndex)->Unit(benchmark::kMillisecond);

// Random seeks once the index exists, against random reads of one record; seek_to_read near 1
// means a seek costs one record read.
void BM_RandomSeek(benchmark::State& state) {
    const QString& path = filmWithSteps(kLongFilm);
    TFIDFile film(nullptr, path);
    film.SeekDate(film.ShownStartDate());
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

// Resident memory while stepping through the whole long film (it should not grow) and after the
// first seek (it grows by the time index, 16 bytes per step).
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
    state.counters["time_index_kB"] = kLongFilm * 16 / 1024.0;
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
