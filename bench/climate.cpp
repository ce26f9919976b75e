// Reading a year of hourly climate (8760 records) with every value on a vertical wall, per
// format, against plain line reading of the same text file measured in the same run.

#include "climate/ORNLClimate.h"
#include "climate/OpenClimateFile.h"
#include "ClimateFileWriters.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <numbers>
#include <string>

using namespace kinetra;
using namespace kinetra::fixtures;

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

void readYear(benchmark::State& state, const char* name) {
    const QString path = climateFile(QString::fromLatin1(name));
    ClimateSettings settings;
    settings.Inclination = std::numbers::pi / 2;
    settings.RainCoefficient2 = 0.2;
    settings.GroundEmissivity = 0.9;
    settings.ShortWaveReflectance = 0.2;
    settings.LongWaveReflectance = 0.1;
    settings.CloudIndex = 0.5;
    std::int64_t records = 0;
    for (auto _ : state) {
        const std::shared_ptr<IClimateSource> source = OpenClimateFile(path, settings);
        double sum = 0;
        while (!source->AtEnd()) {
            source->Next();
            sum += source->Temperature() + source->RelHumidity() + source->DirectOnSurface() +
                   source->DiffuseOnSurface() + source->ReflectedOnSurface() +
                   source->CounterRadiation() + source->TerrestrialRadiation() +
                   source->ReflectedLongWave() + source->DrivingRain() +
                   source->HeatTransferCoefficient();
            ++records;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(records);
}

// Baselines: the lines of the same file, with QFile::readLine and with std::getline.
void readLinesQFile(benchmark::State& state, const char* name) {
    const QString path = climateFile(QString::fromLatin1(name));
    std::int64_t lines = 0;
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        std::int64_t n = 0;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine();
            benchmark::DoNotOptimize(line.data());
            ++n;
        }
        lines += n;
    }
    state.SetItemsProcessed(lines);
}

void readLinesGetline(benchmark::State& state, const char* name) {
    const std::string path = climateFile(QString::fromLatin1(name)).toStdString();
    std::int64_t lines = 0;
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            benchmark::DoNotOptimize(line.data());
            ++lines;
        }
    }
    state.SetItemsProcessed(lines);
}

const char* const kTextFiles[] = {"year.epw", "year.iwc", "year.try", "year.dat",
                                  "year.wet", "year.kli", "year.tac"};

// Keeps the time per iteration of every run, to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            m_seconds[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        std::printf("\nRead time of a year with all surface values against line reading of the "
                    "same file (>= 1: the reader is at least as fast as reading the lines):\n");
        for (const char* file : kTextFiles) {
            const std::string f(file);
            const auto reader = m_seconds.find("read/" + f);
            const auto qfile = m_seconds.find("lines_qfile/" + f);
            const auto getline = m_seconds.find("lines_getline/" + f);
            if (reader == m_seconds.end() || qfile == m_seconds.end() || getline == m_seconds.end())
                continue;
            std::printf("  %-9s  QFile::readLine / reader %.2f   std::getline / reader %.2f\n",
                        file, qfile->second / reader->second, getline->second / reader->second);
        }
        if (const auto tbc = m_seconds.find("read/year.tbc"); tbc != m_seconds.end())
            std::printf("  year.tbc   %.2f million records per second (target 1)\n",
                        8760 / (tbc->second * 1e-9) / 1e6);
    }

private:
    // CPU time per iteration in the runs' time unit (ns): the machine may be shared.
    std::map<std::string, double> m_seconds;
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
