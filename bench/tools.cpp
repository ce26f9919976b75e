// Mean Up To over a ten-year hourly film (87,600 steps, 200 elements) against its baseline
// measured in the same run: stepping the same film headless without drawing. The film is made
// on the fly, so both sides pay the same small reading cost and the ratio shows what averaging
// adds. Target: ratio <= 1.3.
#include "common/ProgressSink.h"
#include "film/FilmDataSource.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmTimeTools.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <functional>

using namespace kinetra;

namespace {

constexpr int kSteps = 87600;
constexpr int kElements = 200;

// Hourly steps whose values follow from the step number.
class GeneratedFilm : public TFilmDataSource {
public:
    // The counts come before AllocateArrays, and the arrays before the closing First(), which
    // already writes step 0 into Values.
    GeneratedFilm()
        : TFilmDataSource(nullptr) {
        ElementCount = kElements;
        LayerCount = 1;
        AllocateArrays();
        for (int i = 0; i < kElements; ++i) {
            Boundaries[size_t(i)] = float(i * 0.2);
            Centres[size_t(i)] = float((i + 0.5) * 0.2);
            ElementDensity[size_t(i)] = 1800;
        }
        // The loop set each element's left edge; this closes the last one at 200 * 0.2 = 40, so
        // there is one more boundary than there are elements.
        Boundaries[kElements] = kElements * 0.2f;
        Layers[0] = {QStringLiteral("Brick"), kElements * 0.2, 1800, kElements, 0x003050C0};
        HasLayerData = true;
        // Steps count from 0, so the last is 87,599; at one step an hour that is also the film's
        // length in hours.
        LastStep = kSteps - 1;
        StartDate = 36892;
        TotalHours = kSteps - 1;
        PositionAxis.SetScale(0, kElements * 0.2, 10);
        TemperatureAxis.SetScale(-10, 30, 10);
        WaterContentAxis.SetScale(0, 200, 50);
        HumidityAxis.SetScale(0, 100, 20);
        VapourPressureAxis.SetScale(0, 40, 10);
        Valid = true;
        First();
    }
    // Fills Values for step m_position and then advances it, so between calls m_position is one
    // past the step held in Values. AtLimit and Previous rely on this.
    void ReadStep() override {
        const float s = float(m_position);
        Values[kSlotTime] = s;
        Values[kSlotAirTemperature1] = 5 + float(m_position % 24);
        Values[kSlotAirTemperature2] = 20;
        Values[kSlotHumidity1] = 80;
        Values[kSlotHumidity2] = 50;
        for (int i = 0; i < kElements; ++i) {
            // Each element takes three consecutive slots after the header, so element 2 starts at
            // kFilmHeaderSlots + 6.
            Values[size_t(kFilmHeaderSlots + 3 * i)] = 10 + 0.01f * float(i) + 0.001f * s;
            Values[size_t(kFilmHeaderSlots + 3 * i + 1)] = 20 + 0.1f * float(i);
            Values[size_t(kFilmHeaderSlots + 3 * i + 2)] = 60;
        }
        ++m_position;
    }
    bool AtLimit(bool backward) override {
        const int current = m_position - 1;
        return backward ? current <= 0 : current >= LastStep;
    }
    bool SeekDate(double) override { return false; }
    void First() override {
        m_position = 0;
        ReadStep();
    }
    void Next() override {
        if (!AtLimit(false))
            ReadStep();
    }
    void Previous() override {
        if (AtLimit(true))
            return;
        // Two back, because m_position is already one ahead: with step 5 in Values it is 6,
        // becomes 4, and ReadStep loads step 4 and leaves 5.
        m_position -= 2;
        ReadStep();
    }

private:
    int m_position = 0;
};

// The canvas owns its film, so each call gives an independent one standing at step 0.
std::unique_ptr<TFilmCanvas> makeCanvas() {
    auto canvas = std::make_unique<TFilmCanvas>(std::make_unique<GeneratedFilm>());
    canvas->Resize(857, 600);
    return canvas;
}

double secondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each side gets a fresh canvas, built outside the timed part, so both start at step 0 and cover
// the whole film.
void meanUpToAgainstStepping(benchmark::State& state) {
    double baseline = 0;
    double mean = 0;
    for (auto _ : state) {
        auto stepped = makeCanvas();
        baseline += secondsOf([&] {
            while (!stepped->Source->AtLimit(false))
                stepped->ShowStep(false, TStepMove::Forward);
        });
        auto averaged = makeCanvas();
        TSilentProgress progress;
        mean += secondsOf([&] { MeanUpToDate(*averaged, EndOfFilmDate, progress); });
        benchmark::DoNotOptimize(averaged->MeanCount);
    }
    state.counters["baseline_s"] = baseline / double(state.iterations());
    state.counters["mean_s"] = mean / double(state.iterations());
    // Both sums cover the same iterations, so the count cancels out.
    state.counters["ratio"] = mean / baseline;
}

} // namespace

BENCHMARK(meanUpToAgainstStepping)->Iterations(3)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    // Must precede the QGuiApplication, which picks its platform plugin on construction; a value
    // already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
