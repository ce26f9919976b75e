#pragma once

#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <utility>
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
    // Synchronised by date: the film's start lies after the clock, so it waits at its first step
    // and its date box says so. Drawn with the next ShowStep.
    virtual void MarkNotStarted(bool) {}
    // Synchronised by date: the clock has passed the film's last step, where it waits; its date
    // box says so. Drawn with the next ShowStep.
    virtual void MarkEnded(bool) {}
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
    // Synchronised by date: true when the clock has passed every film's end (forward) or lies at
    // or before every film's start (backward).
    bool AllAtEnd(TFilmMove direction);
    void Notify(int activity);

    // --- synchronised by date -------------------------------------------------------------------
    // While on, the master keeps one clock, a date as the films show it: Step moves it by the
    // smallest time step of the open films, Play runs it, ResetAll(true) sets it to the earliest
    // shown start. Every film shows its last step at or before the clock (its last step once the
    // clock passed its end, marked as ended); a film that starts later waits at its first step,
    // marked as not started. Switching on starts the clock at the earliest date the films show;
    // off, the films stay where they are and move step by step again.
    void SetSyncByDate(bool on);
    bool SyncByDate() const { return m_sync; }
    // The clock (days since 1899-12-30, to the minute); 0 without a valid film.
    double ClockDate();
    // Earliest shown start and latest end of the valid films (days); {0, 0} without one.
    std::pair<double, double> SyncRange() const;
    // Hours the clock moves per step: the smallest time step of the valid films, whole seconds.
    double ClockStepHours() const;
    // Sets the clock to `date` (held inside SyncRange) and brings every film there with its seek
    // by date; moved films are drawn. Synchronised only.
    void SeekClock(double date);
    // Brings every film to the clock and draws those that moved, e.g. after a film's shown dates
    // changed with its display settings. Synchronised only.
    void FollowClock();

    bool Playing = false;
    bool StopRequested = false;
    qint32 FrameCount = 0;
    qint32 Speed = 70; // 0 to 100

    // Listener of the control panel (always called) and of the main window (called only while a
    // film is registered): (position state, activity).
    std::function<void(int positionState, int activity)> OnPanelUpdate;
    std::function<void(TFilmMaster* master, int positionState, int activity)> OnStateChange;
    // Called after every drawn frame of a play and after every step, reset or clock seek: the
    // films show a new step. Listeners must be cheap, they run once per frame.
    std::function<void()> OnStepShown;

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

    // Per film while synchronised: the time of the step after the one shown (probed once per
    // step), whether the film waits for its start, whether it moved since it was last drawn.
    struct ClockFollower {
        double atHours = -1;
        double nextHours = 0;
        bool notStarted = false;
        bool ended = false;
        bool undrawn = false;
    };
    bool clockAllAtEnd(TFilmMove direction);
    void anchorClock();
    void moveClock(TFilmMove direction);
    double clockOffset(const TFilmDataSource& source) const;
    // Moves the film's source to its step at the clock; true when it moved.
    bool followClock(TMasteredFilm* film, bool seekAllowed);
    // Brings every film to the clock and, with `draw`, draws those that changed since they were
    // last drawn. False after a read error (reported).
    bool followClockAll(bool draw, bool seekAllowed);
    // Takes the not-started and ended marks off every film that carries one, and redraws those.
    void clearNotStarted();

    std::vector<TMasteredFilm*> m_canvases;
    bool m_sync = false;
    bool m_clockSet = false;
    double m_clockOrigin = 0; // shown date the clock counts from
    double m_clockHours = 0;  // film hours after m_clockOrigin
    std::map<TMasteredFilm*, ClockFollower> m_followers;
};

} // namespace kinetra
