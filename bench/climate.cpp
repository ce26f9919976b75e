// Reading a year of hourly climate (8760 records) with every value on a vertical wall, per
// format, against plain line reading of the same text file measured in the same run.

#include "climate/ORNLClimate.h"
#include "climate/OpenClimateFile.h"
#include "writers/ClimateFileWriters.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <numbers>
#include <string>

using namespace kinetra;
using namespace kinetra;

namespace {

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

// The benchmark files, written once.
QString climateFile(const QString& name) {
    static std::map<QString, QString> files;
    if (auto found = files.find(name); found != files.end())
        return found->second;
    const std::vector<ClimateHour> year = ClimateYear();
    const QStringList columns = QStringLiteral("TA HREL ISGH ISD WD WS RN").split(u' ');
    QByteArray bytes;
    if (name == u"year.epw")
        bytes = EpwText(year);
    else if (name == u"year.iwc")
        bytes = IwecText(year);
    else if (name == u"year.try")
        bytes = TryText(year);
    else if (name == u"year.dat")
        bytes = Try2004Text(year);
    else if (name == u"year.wet")
        bytes = WetText(year);
    else if (name == u"year.kli")
        bytes = KliText(year, "01.01.2004 00:00 31.12.2004 24:00");
    else if (name == u"year.tac")
        bytes = TacText(year, columns);
    else if (name == u"year.tbc")
        bytes = Tbc2Bytes(year, columns, 0x5A3C96E1u);
    const QString path = folder().filePath(name);
    WriteBytes(path, bytes);
    return files[name] = path;
}

// CPU time of this thread in seconds: the machine may be shared.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Baselines: the lines of the same file, as a program reading it line by line gets them, with
// QFile::readLine (a new QByteArray a line) and with std::getline (one reused string).
std::int64_t linesQFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    std::int64_t n = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        benchmark::DoNotOptimize(line.data());
        ++n;
    }
    return n;
}

std::int64_t linesGetline(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::int64_t n = 0;
    while (std::getline(in, line)) {
        benchmark::DoNotOptimize(line.data());
        ++n;
    }
    return n;
}

// Reads every record of the file: with all surface values, or stepping alone (the record's
// temperature and humidity). Returns the record count.
std::int64_t readRecords(const QString& path, const ClimateSettings& settings, bool surface) {
    const std::shared_ptr<IClimateSource> source = OpenClimateFile(path, settings);
    std::int64_t records = 0;
    double sum = 0;
    while (!source->AtEnd()) {
        source->Next();
        sum += source->Temperature() + source->RelHumidity();
        if (surface)
            sum += source->DirectOnSurface() + source->DiffuseOnSurface() +
                   source->ReflectedOnSurface() + source->CounterRadiation() +
                   source->TerrestrialRadiation() + source->ReflectedLongWave() +
                   source->DrivingRain() + source->HeatTransferCoefficient();
        ++records;
    }
    benchmark::DoNotOptimize(sum);
    return records;
}

void readYear(benchmark::State& state, const char* name) {
    const QString path = climateFile(QString::fromLatin1(name));
    const std::string stdPath = path.toStdString();
    const bool text = QByteArrayView(name) != "year.tbc";
    ClimateSettings settings;
    settings.Inclination = std::numbers::pi / 2;
    settings.RainCoefficient2 = 0.2;
    settings.GroundEmissivity = 0.9;
    settings.ShortWaveReflectance = 0.2;
    settings.LongWaveReflectance = 0.1;
    settings.CloudIndex = 0.5;
    std::int64_t records = 0;
    // Reader and baselines take turns in every iteration, so a change of the machine's load
    // touches all of them alike.
    double readerSeconds = 0;
    double steppingSeconds = 0;
    double qfileSeconds = 0;
    double getlineSeconds = 0;
    for (auto _ : state) {
        const double start = cpuSeconds();
        records += readRecords(path, settings, true);
        readerSeconds += cpuSeconds() - start;
        state.PauseTiming();
        const double t0 = cpuSeconds();
        readRecords(path, settings, false);
        const double t1 = cpuSeconds();
        steppingSeconds += t1 - t0;
        if (text) {
            benchmark::DoNotOptimize(linesQFile(path));
            const double t2 = cpuSeconds();
            benchmark::DoNotOptimize(linesGetline(stdPath));
            qfileSeconds += t2 - t1;
            getlineSeconds += cpuSeconds() - t2;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(records);
    // The share of the time the surface values take: the stepping alone is the rest.
    state.counters["surface_share"] = 1 - steppingSeconds / readerSeconds;
    if (text && readerSeconds > 0) {
        // >= 1: the reader is at least as fast as reading the lines of the same file.
        state.counters["qfile_ratio"] = qfileSeconds / readerSeconds;
        state.counters["getline_ratio"] = getlineSeconds / readerSeconds;
        state.counters["qfile_ratio_stepping"] = qfileSeconds / steppingSeconds;
    }
}

void readLinesQFile(benchmark::State& state, const char* name) {
    const QString path = climateFile(QString::fromLatin1(name));
    std::int64_t lines = 0;
    for (auto _ : state)
        lines += linesQFile(path);
    state.SetItemsProcessed(lines);
}

void readLinesGetline(benchmark::State& state, const char* name) {
    const std::string path = climateFile(QString::fromLatin1(name)).toStdString();
    std::int64_t lines = 0;
    for (auto _ : state)
        lines += linesGetline(path);
    state.SetItemsProcessed(lines);
}

const char* const kTextFiles[] = {"year.epw", "year.iwc", "year.try", "year.dat",
                                  "year.wet", "year.kli", "year.tac"};

// Keeps the ratios and times of every run, to print a summary at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            m_runs[run.benchmark_name()] = run;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        std::printf("\nRead time of a year with all surface values against line reading of the "
                    "same file, measured in turns in the same iterations (>= 1: the reader is at "
                    "least as fast as reading the lines):\n");
        for (const char* file : kTextFiles) {
            const auto reader = m_runs.find("read/" + std::string(file));
            if (reader == m_runs.end())
                continue;
            const auto& counters = reader->second.counters;
            const auto qfile = counters.find("qfile_ratio");
            const auto getline = counters.find("getline_ratio");
            const auto stepping = counters.find("qfile_ratio_stepping");
            const auto surface = counters.find("surface_share");
            if (qfile == counters.end() || getline == counters.end() ||
                stepping == counters.end() || surface == counters.end())
                continue;
            std::printf("  %-9s  QFile::readLine / reader %.2f   std::getline / reader %.2f   "
                        "(without surface values %.2f; they take %.0f%% of the time)\n",
                        file, double(qfile->second), double(getline->second),
                        double(stepping->second), 100 * double(surface->second));
        }
        if (const auto tbc = m_runs.find("read/year.tbc"); tbc != m_runs.end())
            std::printf("  year.tbc   %.2f million records per second (target 1); surface values "
                        "take %.0f%% of the time\n",
                        8760 / (tbc->second.GetAdjustedCPUTime() * 1e-9) / 1e6,
                        100 * double(tbc->second.counters.at("surface_share")));
    }

private:
    std::map<std::string, Run> m_runs;
};

} // namespace

int main(int argc, char** argv) {
    for (const char* file : kTextFiles) {
        benchmark::RegisterBenchmark((std::string("read/") + file).c_str(), readYear, file);
        benchmark::RegisterBenchmark((std::string("lines_qfile/") + file).c_str(), readLinesQFile,
                                     file);
        benchmark::RegisterBenchmark((std::string("lines_getline/") + file).c_str(),
                                     readLinesGetline, file);
    }
    benchmark::RegisterBenchmark("read/year.tbc", readYear, "year.tbc");
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
