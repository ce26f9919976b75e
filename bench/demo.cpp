// Hours per second of the demo wall model against the cost of storing the same hours in a FID
// film: the demo command computes two years while it writes, and the model should stay the
// smaller share.
#include "demo/DemoWallModel.h"
#include "writers/FIDWriter.h"

#include "common/FilmCalendar.h"

#include <benchmark/benchmark.h>

using namespace kinetra;

namespace {

constexpr int kHours = 744; // a month

double start() {
    return EncodeDate({2001, 10, 1, 0, 0, 0, 0});
}

void modelMonth(benchmark::State& state) {
    const DemoClimate climate(start(), kHours);
    for (auto _ : state) {
        DemoWallModel model(DemoWallModel::InteriorInsulatedWall());
        for (int h = 1; h <= kHours; ++h)
            model.advance(climate.at(h));
        benchmark::DoNotOptimize(model.totalWater());
    }
    state.counters["hours/s"] =
        benchmark::Counter(double(state.iterations()) * kHours, benchmark::Counter::kIsRate);
}

// Baseline: encoding the month's steps of a film of the same size.
void encodeMonth(benchmark::State& state) {
    const DemoClimate climate(start(), kHours);
    DemoWallModel model(DemoWallModel::InteriorInsulatedWall());
    FIDFilm film;
    film.SetLayers({{QStringLiteral("Wall"), 36.75, model.elementCount()}});
    film.Materials.resize(size_t(model.layerCount()), film.Materials.front());
    const std::vector<float> values = model.values(0, climate.at(0));
    film.GeneratedSteps = kHours + 1;
    film.StepGenerator = [&](int, std::vector<float>& v) { v = values; };
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeFIDFile(film).size());
    state.counters["hours/s"] =
        benchmark::Counter(double(state.iterations()) * kHours, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(modelMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(encodeMonth)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
