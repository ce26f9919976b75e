// Playing films through the film master: a two-year hourly film at speed 100 against stepping the
// same film without drawing, the frame time at speed 70, and the play with the film control's
// time slider following it against the same play without. The timeline's track of a ten-year
// film read in the background: the longest pause of the window's event loop while it builds
// against the longest pause of the same loop idle.
#include "app/CanvasFilm.h"
#include "app/FilmControl.h"
#include "app/MainWindow.h"
#include "app/Timeline.h"
#include "app/UserDialogs.h"
#include "film/FilmDataSource.h"
#include "picture/FilmMaster.h"
#include "writers/FIDWriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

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

const QString& tenYearFilm() {
    static QTemporaryDir dir;
    static const QString path = writeFilm(dir.filePath(QStringLiteral("ten-years.fid")), 10 * 8760);
    return path;
}

// The longest gap (ms) between the ticks of a 1 ms timer while `running` holds, the events
// processed as the viewer's loop does.
double longestGap(const std::function<bool()>& running) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticker.start(1);
    while (running())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return double(longest) / 1e6;
}

// Limit: no gap over 100 ms while the track of a ten-year hourly film builds (gap_ms); idle_gap_ms
// is the same loop with nothing to do for as long, the floor the machine gives.
void BM_TimelineTrackLongestEventLoopGap(benchmark::State& state) {
    const QString& path = tenYearFilm();
    TFilmMaster master;
    master.Sleep = [](int) {};
    TFormMainKinetra window(master, CreateDocumentFilm);
    window.resize(1600, 1000);
    window.show();
    window.OpenFilm(path, {});
    QCoreApplication::processEvents();
    auto* timeline = window.findChild<TTimeline*>();
    double gapMs = 0;
    double idleMs = 0;
    double scanMs = 0;
    for (auto _ : state) {
        bool ended = false;
        const auto c = QObject::connect(timeline, &TTimeline::ScanEnded, [&] { ended = true; });
        QElapsedTimer scan;
        scan.start();
        timeline->ChooseElement(window.ActiveChild(), 5);
        gapMs = std::max(gapMs, longestGap([&] { return !ended; }));
        const qint64 took = scan.elapsed();
        scanMs += double(took);
        QObject::disconnect(c);
        QElapsedTimer idle;
        idle.start();
        idleMs = std::max(idleMs, longestGap([&] { return idle.elapsed() < took; }));
    }
    state.counters["gap_ms"] = gapMs;
    state.counters["idle_gap_ms"] = idleMs;
    state.counters["gap_over_idle"] = gapMs / std::max(idleMs, 1e-3);
    state.counters["scan_ms"] = benchmark::Counter(scanMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TimelineTrackLongestEventLoopGap)->Unit(benchmark::kMillisecond)->Iterations(2);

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
