// AVI export of 1,000 steps at 857 x 600 with Motion JPEG, drawing included, against its baseline
// measured in the same run: the encoder alone (conversion, encoding and writing through
// TAviWriter) on pictures of the same film drawn beforehand. Drawing alone is measured too, to
// show where the time goes, and the processor time of all threads per frame, which a busy
// machine does not change. Target: export >= 150 frames a second.
#include "common/ProgressSink.h"
#include "export/AviExport.h"
#include "picture/FilmCanvas.h"
#include "platform/AviWriter.h"

#include "MemoryFilm.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>

using namespace kinetra;

namespace {

constexpr int kSteps = 1000;
constexpr int kWidth = 857;
constexpr int kHeight = 600;
// Pictures kept for the encoder's baseline, used in turn (2 MB each).
constexpr int kKeptPictures = 100;

std::unique_ptr<TFilmCanvas> makeCanvas() {
    auto film = std::make_unique<test::MemoryFilm>();
    constexpr int kPerLayer = 25;
    film->SetLayers({{QStringLiteral("Render"), 2, kPerLayer, 1600, 0x00C0E0F0},
                     {QStringLiteral("Brick"), 24, kPerLayer, 1800, 0x003050C0},
                     {QStringLiteral("Insulation"), 10, kPerLayer, 60, 0x0060F0F0},
                     {QStringLiteral("Plaster"), 1.5, kPerLayer, 1200, 0x00E0E0E0}});
    const int n = film->ElementCount;
    for (int s = 0; s < kSteps; ++s) {
        std::vector<float>& v = film->AddStep(s);
        v[kSlotAirTemperature1] = float(-5 + 10 * std::sin(s * 0.1));
        v[kSlotAirTemperature2] = 20;
        v[kSlotHumidity1] = 80;
        v[kSlotHumidity2] = 50;
        v[kSlotRadiation1] = float(std::max(0.0, 400 * std::sin(s * 0.26)));
        for (int i = 0; i < n; ++i) {
            const double x = double(i) / n;
            v[size_t(16 + 3 * i)] = float(-5 + 25 * x + 3 * std::sin(s * 0.1 + x));
            v[size_t(17 + 3 * i)] = float(30 + 40 * std::sin(3 * x + s * 0.05));
            v[size_t(18 + 3 * i)] = float(80 - 30 * x);
        }
    }
    film->Open(36892, kSteps - 1);
    auto canvas = std::make_unique<TFilmCanvas>(std::move(film));
    canvas->Resize(kWidth, kHeight);
    return canvas;
}

double processSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Wall-clock seconds of `work`; its processor seconds (all threads) are added to `cpu`.
double secondsOf(const std::function<void()>& work, double& cpu) {
    const double cpuStart = processSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    cpu += processSeconds() - cpuStart;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void aviExportAgainstEncoder(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.avi"));
    std::vector<QImage> pictures;
    {
        auto canvas = makeCanvas();
        for (int s = 0; s < kKeptPictures; ++s) {
            pictures.push_back(canvas->Bitmap.copy());
            canvas->ShowStep(true, TStepMove::Forward);
        }
    }
    double exportSeconds = 0, encoderSeconds = 0, drawSeconds = 0;
    double exportCpu = 0, encoderCpu = 0, drawCpu = 0;
    int frames = 0;
    for (auto _ : state) {
        auto drawn = makeCanvas();
        drawSeconds += secondsOf(
            [&] {
                for (int s = 1; s < kSteps; ++s)
                    drawn->ShowStep(true, TStepMove::Forward);
            },
            drawCpu);
        TAviWriter writer;
        encoderSeconds += secondsOf(
            [&] {
                writer.Open(path, QStringLiteral("mjpeg"), QSize(kWidth, kHeight), 20);
                for (int s = 0; s < kSteps; ++s)
                    writer.WriteFrame(pictures[size_t(s % kKeptPictures)]);
                writer.Close();
            },
            encoderCpu);
        auto canvas = makeCanvas();
        TSilentProgress progress;
        const TAviExportOptions options{canvas->Source->ShownStartDate(),
                                        canvas->Source->EndDate(),
                                        1,
                                        20,
                                        QStringLiteral("mjpeg"),
                                        {}};
        TAviExportResult result;
        exportSeconds +=
            secondsOf([&] { result = ExportAvi(*canvas, path, options, progress); }, exportCpu);
        frames = result.Frames;
        if (result.Result != TAviExportResult::Written)
            state.SkipWithError(result.Error.toStdString().c_str());
    }
    const double runs = double(state.iterations());
    state.counters["frames"] = frames;
    state.counters["export_fps"] = frames * runs / exportSeconds;
    state.counters["encoder_fps"] = kSteps * runs / encoderSeconds;
    state.counters["draw_fps"] = kSteps * runs / drawSeconds;
    state.counters["export/encoder"] = (frames / exportSeconds) / (kSteps / encoderSeconds);
    // Processor time of all threads per frame: what the work costs whatever else the machine
    // runs.
    state.counters["export_cpu_ms"] = 1000 * exportCpu / (frames * runs);
    state.counters["encoder_cpu_ms"] = 1000 * encoderCpu / (kSteps * runs);
    state.counters["draw_cpu_ms"] = 1000 * drawCpu / (kSteps * runs);
}

} // namespace

BENCHMARK(aviExportAgainstEncoder)->Iterations(2)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
