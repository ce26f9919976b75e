#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

namespace kinetra {

class TFilmDataSource;

enum class TFilmMove { Forward, Backward, Stay };

// Activities reported with every change.
enum FilmActivity { kPlayingForward = 0, kPlayingBackward = 1, kIdle = 2, kBusy = 3 };
// Position states: every film at its first step, every film at its last step, otherwise.
enum FilmPositionState { kAllAtStart = 0, kAllAtEnd = 1, kPositionBetween = 2 };

// What the master needs of a registered film: moving and drawing one step, rewinding, and the
// data source it asks for the ends.
class TMasteredFilm {
public:
    virtual ~TMasteredFilm() = default;
    virtual void ShowStep(bool draw, TFilmMove move) = 0;
    virtual void ResetToStart() = 0;
    virtual TFilmDataSource* FilmSource() = 0;
};

// The one coordinator of all open films: plays them together on the GUI thread, steps and
// rewinds them, and reports its activity and the films' position after every change.
class TFilmMaster {
public:
    TFilmMaster();
    ~TFilmMaster();
    TFilmMaster(const TFilmMaster&) = delete;
    TFilmMaster& operator=(const TFilmMaster&) = delete;

    // The process-wide master.
    static TFilmMaster& Instance();

    // Films are not owned; a film removes itself before it goes away.
    void AddCanvas(TMasteredFilm* film);
    void RemoveCanvas(TMasteredFilm* film);
    const std::vector<TMasteredFilm*>& Canvases() const { return m_canvases; }

    void Play(TFilmMove direction);
    void StepAll(TFilmMove direction);
    void ResetAll(bool all);
    void Stop();

    int PositionState();
    bool AllAtEnd(TFilmMove direction);
    void Notify(int activity);

    bool Playing = false;
    bool StopRequested = false;
    qint32 FrameCount = 0;
    qint32 Speed = 70; // 0 to 100

    // Listener of the control panel (always called) and of the main window (called only while a
    // film is registered): (position state, activity).
    std::function<void(int positionState, int activity)> OnPanelUpdate;
    std::function<void(TFilmMaster* master, int positionState, int activity)> OnStateChange;

    // Processes pending events between frames and sleeps the pause; tests and benchmarks replace
    // them. The pause is in milliseconds.
    std::function<void()> ProcessEvents;
    std::function<void(int ms)> Sleep;

    // Reports an error raised while a step was read during play or stepping; the text names the
    // file. Without a sink the error is dropped after the play ended.
    std::function<void(const QString& text)> OnStepError;

    struct Pacing {
        bool draw;
        int pauseMs;
    };
    // Frame pacing for the frame number `frameCount` at `speed`.
    static Pacing FramePacing(int speed, qint32 frameCount);

private:
    bool showStepAll(bool draw, TFilmMove move);

    std::vector<TMasteredFilm*> m_canvases;
};

} // namespace kinetra
