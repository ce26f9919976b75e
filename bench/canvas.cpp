// Steps per second of the film picture: ShowStep with and without drawing, for two canvas sizes
// and element counts. Skipped steps measure moving and loading alone (reading an in-memory film
// here, so they show the canvas's own cost on top of the reader).
#include "picture/FilmCanvas.h"

#include "MemoryFilm.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

using namespace kinetra;

namespace {

constexpr int kSteps = 200;

std::unique_ptr<TFilmCanvas> makeCanvas(int elements, int width, int height) {
    auto film = std::make_unique<test::MemoryFilm>();
    const int perLayer = elements / 4;
    film->SetLayers({{QStringLiteral("Render"), 2, perLayer, 1600, 0x00C0E0F0},
                     {QStringLiteral("Brick"), 24, perLayer, 1800, 0x003050C0},
                     {QStringLiteral("Insulation"), 10, perLayer, 60, 0x0060F0F0},
                     {QStringLiteral("Plaster"), 1.5, elements - 3 * perLayer, 1200, 0x00E0E0E0}});
    const int n = film->ElementCount;
    for (int s = 0; s < kSteps; ++s) {
        std::vector<float>& v = film->AddStep(s);
        v[kSlotAirTemperature1] = float(-5 + 10 * std::sin(s * 0.1));
        v[kSlotAirTemperature2] = 20;
        v[kSlotHumidity1] = 80;
        v[kSlotHumidity2] = 50;
        // Wet brick beside dry insulation: the water content jumps by up to half the graph's
        // height at the layer boundaries, as in real walls.
        const float layerWater[] = {30, 80, 2, 15};
        for (int i = 0; i < n; ++i) {
            const double x = double(i) / n;
            const int layer = std::min(i / perLayer, 3);
            const double swing = layer == 1 ? 40 : 1;
            v[16 + 3 * i] = float(-5 + 25 * x + 3 * std::sin(s * 0.1 + x));
            v[17 + 3 * i] = float(layerWater[layer] + swing * std::sin(3 * x + s * 0.05));
            v[18 + 3 * i] = float(80 - 30 * x);
        }
    }
    film->Open(36526, kSteps - 1);
    auto canvas = std::make_unique<TFilmCanvas>(std::move(film));
    canvas->Resize(width, height);
    return canvas;
}

void showSteps(benchmark::State& state, bool draw, bool allTraces = false) {
    const int elements = int(state.range(0));
    auto canvas = makeCanvas(elements, int(state.range(1)), int(state.range(2)));
    // The moisture graph shows traces by default; the heat graph only when asked.
    canvas->HeatGraph->ShowTraces = allTraces;
    TStepMove move = TStepMove::Forward;
    for (auto _ : state) {
        // Back and forth over the film, so every iteration is a real step.
        if (canvas->Source->AtLimit(move == TStepMove::Backward))
            move = move == TStepMove::Forward ? TStepMove::Backward : TStepMove::Forward;
        canvas->ShowStep(draw, move);
    }
    state.counters["steps/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ShowStepDrawn(benchmark::State& state) {
    showSteps(state, true);
}
void BM_ShowStepSkipped(benchmark::State& state) {
    showSteps(state, false);
}
// Every skipped step leaves the previous curves behind as traces in both graphs.
void BM_ShowStepSkippedAllTraces(benchmark::State& state) {
    showSteps(state, false, true);
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int elements : {50, 200, 1000})
        for (auto [w, h] : {std::pair{857, 600}, std::pair{1920, 1080}})
            b->Args({elements, w, h});
    b->ArgNames({"elements", "W", "H"});
}

} // namespace

BENCHMARK(BM_ShowStepDrawn)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowStepSkipped)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowStepSkippedAllTraces)->Apply(sizes)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
