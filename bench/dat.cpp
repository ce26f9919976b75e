// Stepping through a result folder of a year (8760 hourly lines, 15 elements) against reading the
// same tables' lines plainly: split at blanks, every field converted. Both run in the same
// iteration; "ratio" is the stepping time over the plain reading time.
#include "writers/DATFolderBuilder.h"

#include "film/DATFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>

using namespace kinetra;

namespace {

// The result folder is written once into a temporary directory, and its seven tables are also held
// in memory, so the plain reading used as baseline touches no disk. The directory lives as long as
// this object, so films must be opened while it exists.
struct Folder {
    QTemporaryDir dir;
    QString opened;
    std::vector<QByteArray> tables;

    Folder() {
        opened = DATFolderBuilder(DATFolder::Small(3, 8760)).Write(dir.path());
        for (QStringView name :
             {kDATTemperatureFile, kDATHumidityFile, kDATMoistureFile, kDATCondensateFile,
              kDATHeatFluxFile, kDATExteriorClimateFile, kDATInteriorClimateFile}) {
            QFile file(QDir(dir.path()).filePath(name.toString()));
            file.open(QIODevice::ReadOnly);
            tables.push_back(file.readAll());
        }
    }
};

// Built on the first call and shared by both benchmarks, so the year is generated once per
// process.
Folder& folder() {
    static Folder f;
    return f;
}

// First() rewinds the film, which lets the same open film be walked from start to end in every
// iteration. The sum gives the caller a result that depends on each step's values.
double stepThrough(TDATFile& film) {
    double sum = 0;
    film.First();
    sum += film.Values[16];
    while (!film.AtLimit(false)) {
        film.Next();
        sum += film.Values[16];
    }
    return sum;
}

double readPlainly(const std::vector<QByteArray>& tables) {
    double sum = 0;
    for (const QByteArray& table : tables) {
        const char* p = table.constData();
        const char* end = p + table.size();
        while (p < end) {
            while (p < end && (*p == ' ' || *p == '\r' || *p == '\n'))
                ++p;
            const char* field = p;
            while (p < end && *p != ' ' && *p != '\r' && *p != '\n')
                ++p;
            // Fields that don't start with a number add nothing: from " 12.5 abc\r\n" only 12.5 is
            // summed. Blanks at the table's end leave an empty field, which fails to convert in
            // the same way.
            double value = 0;
            if (std::from_chars(field, p, value).ec == std::errc())
                sum += value;
        }
    }
    return sum;
}

void BM_DATStepVersusPlainReading(benchmark::State& state) {
    // Opened before the loop, so the ratio leaves out the cost of opening, which BM_DATOpen
    // measures.
    TDATFile film(nullptr, folder().opened);
    double stepSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(stepThrough(film));
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(readPlainly(folder().tables));
        const auto t2 = std::chrono::steady_clock::now();
        stepSeconds += std::chrono::duration<double>(t1 - t0).count();
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    // LastStep counts from zero, hence the 1 added.
    state.counters["steps"] = film.LastStep + 1;
    state.counters["step_ms"] = 1000 * stepSeconds / double(state.iterations());
    state.counters["plain_ms"] = 1000 * plainSeconds / double(state.iterations());
    state.counters["ratio"] = plainSeconds > 0 ? stepSeconds / plainSeconds : 0;
}
BENCHMARK(BM_DATStepVersusPlainReading)->Unit(benchmark::kMillisecond);

// Each iteration constructs and destroys the film, so closing is timed too.
void BM_DATOpen(benchmark::State& state) {
    for (auto _ : state) {
        TDATFile film(nullptr, folder().opened);
        benchmark::DoNotOptimize(film.Values.data());
    }
}
BENCHMARK(BM_DATOpen)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
