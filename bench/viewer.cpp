// Playing films through the film master: a two-year hourly film at speed 100 against stepping the
// same film without drawing, the frame time at speed 70, and the play with the film control's
// time slider following it against the same play without.
#include "app/CanvasFilm.h"
#include "app/FilmControl.h"
#include "film/FilmDataSource.h"
#include "picture/FilmMaster.h"
#include "writers/FIDWriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>

using namespace kinetra;

namespace {

QString writeFilm(const QString& path, int steps) {
    FIDFilm film;
    film.SetLayers({{QStringLiteral("Plaster"), 1.5, 3, 1200, 0x00C0C0C0},
                    {QStringLiteral("Brick"), 24, 24, 1800, 0x003050B0},
                    {QStringLiteral("Insulation"), 10, 10, 30, 0x0080E0E0}});
    film.AddStep(0);
    film.GeneratedSteps = steps - 1;
    film.StepGenerator = [&film](int step, std::vector<float>& values) {
        values[0] = float(step + 1);
        for (int e = 0; e < film.ElementCount(); ++e) {
            values[16 + 3 * e] = float(5 + (step + e) % 20);
            values[17 + 3 * e] = float(20 + (step + e) % 9);
            values[18 + 3 * e] = float(50 + (step + e) % 40);
        }
    };
    film.TotalHours = steps - 1;
    film.StartDate = 36892;
    WriteFIDFile(path, film);
    return path;
}

const QString& twoYearFilm() {
    static QTemporaryDir dir;
    static const QString path = writeFilm(dir.filePath(QStringLiteral("two-years.fid")), 2 * 8760);
    return path;
}

// Speed 100 skips the drawing of all but every 730th frame: the play should cost about what
// moving the film without drawing costs.
void BM_PlaySpeed100AgainstHeadlessStepping(benchmark::State& state) {
    std::unique_ptr<TDocumentFilm> film = CreateDocumentFilm(twoYearFilm());
    film->Resize(857, 600);
    TFilmMaster master;
    master.AddCanvas(film.get());
    master.Speed = 100;
    master.ProcessEvents = [] { QCoreApplication::processEvents(); };
    double playMs = 0;
    double stepMs = 0;
    for (auto _ : state) {
        master.ResetAll(true);
        QElapsedTimer timer;
        timer.start();
        master.Play(TFilmMove::Forward);
        playMs += double(timer.nsecsElapsed()) / 1e6;

        film->ResetToStart();
        timer.restart();
        while (!film->FilmSource()->AtLimit(false))
            film->ShowStep(false, TFilmMove::Forward);
        stepMs += double(timer.nsecsElapsed()) / 1e6;
    }
    master.RemoveCanvas(film.get());
    state.counters["play_ms"] = benchmark::Counter(playMs, benchmark::Counter::kAvgIterations);
    state.counters["step_ms"] = benchmark::Counter(stepMs, benchmark::Counter::kAvgIterations);
    state.counters["play_per_step"] = playMs / stepMs;
}
BENCHMARK(BM_PlaySpeed100AgainstHeadlessStepping)->Unit(benchmark::kMillisecond)->Iterations(2);

// At speed 70 the master pauses 40 ms per frame; the drawing should add little to it.
void BM_FrameTimeAtSpeed70(benchmark::State& state) {
    std::unique_ptr<TDocumentFilm> film = CreateDocumentFilm(twoYearFilm());
    film->Resize(857, 600);
    TFilmMaster master;
    master.AddCanvas(film.get());
    master.Speed = 70;
    master.ProcessEvents = [] { QCoreApplication::processEvents(); };
    constexpr int kFrames = 25;
    int frames = 0;
    double ms = 0;
    for (auto _ : state) {
        master.ResetAll(true);
        int counted = 0;
        master.ProcessEvents = [&] {
            QCoreApplication::processEvents();
            if (++counted == kFrames)
                master.Stop();
        };
        QElapsedTimer timer;
        timer.start();
        master.Play(TFilmMove::Forward);
        ms += double(timer.nsecsElapsed()) / 1e6;
        frames += counted;
    }
    master.RemoveCanvas(film.get());
    state.counters["ms_per_frame"] = ms / frames;
    state.counters["pause_share"] = 40.0 / (ms / frames);
}
BENCHMARK(BM_FrameTimeAtSpeed70)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every frame drawn (speed 90, no pause): the time slider follows each frame through the master's
// step notification. Its share of the play shows as steps per processor second with it against
// without (slider_over_plain near 1: the slider costs nothing worth noting).
void BM_PlayWithTimeSliderAgainstWithout(benchmark::State& state) {
    std::unique_ptr<TDocumentFilm> film = CreateDocumentFilm(twoYearFilm());
    film->Resize(857, 600);
    TFilmMaster master;
    master.AddCanvas(film.get());
    master.Speed = 90;
    TFilmControl control(master);
    control.ArrangeButtons(TFilmControl::kVertical);
    control.ActiveCanvas = [&film] { return film->FilmCanvas(); };
    control.show();
    constexpr int kFrames = 1500;
    const auto playFrames = [&](bool slider) {
        master.OnPanelUpdate =
            slider
                ? std::function<void(int, int)>([&](int p, int a) { control.UpdateButtons(p, a); })
                : nullptr;
        master.OnStepShown =
            slider ? std::function<void()>([&] { control.UpdateTimeSlider(true); }) : nullptr;
        master.ResetAll(true);
        int frames = 0;
        master.ProcessEvents = [&] {
            QCoreApplication::processEvents();
            if (++frames == kFrames)
                master.Stop();
        };
        // Processor time: on a machine shared with other work, wall time mostly measures them.
        const std::clock_t start = std::clock();
        master.Play(TFilmMove::Forward);
        return double(std::clock() - start) / CLOCKS_PER_SEC;
    };
    // Once untimed: the first play also pages the film in and lays the picture out.
    playFrames(false);
    double plainSeconds = 0;
    double sliderSeconds = 0;
    // Alternating which goes first, so that neither gains from the order on a busy machine.
    bool sliderFirst = false;
    for (auto _ : state) {
        if (sliderFirst)
            sliderSeconds += playFrames(true);
        plainSeconds += playFrames(false);
        if (!sliderFirst)
            sliderSeconds += playFrames(true);
        sliderFirst = !sliderFirst;
    }
    master.OnPanelUpdate = nullptr;
    master.OnStepShown = nullptr;
    master.RemoveCanvas(film.get());
    const double runs = double(state.iterations());
    state.counters["steps_per_s_plain"] = kFrames * runs / plainSeconds;
    state.counters["steps_per_s_slider"] = kFrames * runs / sliderSeconds;
    state.counters["slider_over_plain"] = plainSeconds / sliderSeconds;
}
BENCHMARK(BM_PlayWithTimeSliderAgainstWithout)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
