// The course of one element over a ten-year hourly film against the physical limit of the same
// work, a plain sequential read of the film file in 1 MiB blocks, measured in the same run after
// one warm-up of each. course_to_plain near 1 means the course costs what reading the file costs.
#include "PlainRead.h"
#include "writers/FIDWriter.h"

#include "common/ProgressSink.h"
#include "picture/CourseData.h"
#include "picture/FilmCanvas.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <vector>

using namespace kinetra;
using bench::Clock;
using bench::plainRead;
using bench::secondsSince;

namespace {

constexpr int kSteps = 87'600; // ten years of hours
constexpr int kElements = 200;

// The process's processor time (user and system, every thread: the film is read on a second
// one): on a shared machine the wall clock also counts the time other programs had the processor.
double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

const QString& tenYearFilm() {
    static QTemporaryDir dir;
    static const QString path = [] {
        FIDFilm film;
        film.SetLayers({{QStringLiteral("Plaster"), 1.5, kElements / 5},
                        {QStringLiteral("Brick"), 24, kElements * 3 / 5},
                        {QStringLiteral("Insulation"), 10, kElements / 5}});
        film.StartDate = 36892; // 2001-01-01
        film.TotalHours = kSteps - 1;
        film.GeneratedSteps = kSteps;
        film.StepGenerator = [](int k, std::vector<float>& values) {
            values[0] = float(k);
            for (std::size_t i = 16; i < values.size(); ++i)
                values[i] = float(k % 97) + float(i % 3) * 20 + 10;
        };
        const QString file = dir.filePath(QStringLiteral("ten-years.fid"));
        WriteFIDFile(file, film);
        return file;
    }();
    return path;
}

// Every step of the film with the reader alone: what any course must at least cost here.
double stepThrough(TFilmDataSource& source) {
    const auto start = Clock::now();
    source.First();
    while (!source.AtLimit(false))
        source.Next();
    benchmark::DoNotOptimize(source.Values.data());
    return secondsSince(start);
}

double collect(TFilmCanvas& canvas, TProgressSink& progress) {
    const auto start = Clock::now();
    TCourseData course;
    course.Collect(canvas, kElements / 2, progress);
    benchmark::DoNotOptimize(course.Temperature.data());
    return secondsSince(start);
}

// Collecting one element's course of the open film (as the viewer does after the pick). Both
// sides are warmed up once; the first course of a process, which also pays for memory the
// process never touched before, is reported on its own.
void BM_CourseOfOneElement(benchmark::State& state) {
    const QString& path = tenYearFilm();
    auto canvas = TFilmCanvas::CreateFromFile(path);
    canvas->Resize(857, 600);
    TSilentProgress progress;
    const double firstPlain = plainRead(path); // warm-up
    const double firstCourse = collect(*canvas, progress);
    double courseSeconds = 0;
    double plainSeconds = 0;
    double stepSeconds = 0;
    double courseCpu = 0;
    double plainCpu = 0;
    for (auto _ : state) {
        double cpu = processSeconds();
        courseSeconds += collect(*canvas, progress);
        courseCpu += processSeconds() - cpu;
        cpu = processSeconds();
        plainSeconds += plainRead(path);
        plainCpu += processSeconds() - cpu;
        stepSeconds += stepThrough(*canvas->Source);
    }
    const double n = double(state.iterations());
    state.counters["course_ms"] = courseSeconds / n * 1e3;
    state.counters["plain_ms"] = plainSeconds / n * 1e3;
    state.counters["reader_ms"] = stepSeconds / n * 1e3;
    state.counters["course_to_plain"] = courseSeconds / plainSeconds;
    state.counters["reader_to_plain"] = stepSeconds / plainSeconds;
    state.counters["course_cpu_to_plain_cpu"] = courseCpu / plainCpu;
    state.counters["first_course_ms"] = firstCourse * 1e3;
    state.counters["first_course_to_first_plain"] = firstCourse / firstPlain;
}
BENCHMARK(BM_CourseOfOneElement)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
