/*
 * Moves a set of registered films together, in one of two modes. Without synchronisation, Play and
 * StepAll pass the direction to each film's ShowStep. Synchronised by date, they move one clock
 * instead, and followClockAll brings each valid source to its step at that clock and redraws films
 * that changed. The clock is kept as hours after an origin date and has to be anchored before
 * those hours mean anything. Play runs its loop inside the call and processes events between
 * frames, so films may leave and Stop may be called while it runs.
 */
#include "picture/FilmMaster.h"

#include "common/FilmCalendar.h"
#include "film/FilmDataSource.h"

#include <QCoreApplication>
#include <QString>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace kinetra {

namespace {

// Steps keep their time as singles: a two-year film holds hours to about 15 s. Half a minute
// still tells apart steps a minute apart, and film dates are kept to the minute.
constexpr double kClockToleranceHours = 1.0 / 120.0;
// A film further than this many of its steps from the clock is moved there by its seek by date.
constexpr double kSeekSteps = 8;

// Has to hold before hoursOf is called, which indexes Values without a test of its own.
bool validSource(const TFilmDataSource* source) {
    return source && source->Valid && !source->Values.empty();
}

double hoursOf(const TFilmDataSource& source) {
    return source.Values[kSlotTime];
}

} // namespace

// Both hooks can be replaced or emptied afterwards; Play tests them before each call.
TFilmMaster::TFilmMaster()
    : ProcessEvents([] { QCoreApplication::processEvents(QEventLoop::AllEvents); })
    , Sleep([](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }) {}

TFilmMaster::~TFilmMaster() = default;

TFilmMaster& TFilmMaster::Instance() {
    static TFilmMaster master;
    return master;
}

void TFilmMaster::AddCanvas(TMasteredFilm* film) {
    m_canvases.push_back(film);
    if (m_sync) {
        // The first film starts the clock once its shown dates are settled (FollowClock); a
        // later one joins at the clock's date.
        if (m_canvases.size() == 1)
            m_clockSet = false;
        else
            followClockAll(true, !Playing);
    }
    Notify(kIdle);
}

// The follower entry goes with the film, so a later film at the same address does not inherit its
// cached times or marks. Loops that may process events walk a copy of the list and check
// membership, which makes removal during them possible.
void TFilmMaster::RemoveCanvas(TMasteredFilm* film) {
    std::erase(m_canvases, film);
    m_followers.erase(film);
    if (m_canvases.empty())
        m_clockSet = false;
}

// Up to speed 90 each frame is drawn and the pause shrinks: 70 gives 2 * (90 - 70) = 40 ms. Above
// 90 there is no pause and frames are skipped: 95 draws every 5 * 73 = 365th. The test for 90
// comes first, since the modulus would be zero there.
TFilmMaster::Pacing TFilmMaster::FramePacing(int speed, qint32 frameCount) {
    Pacing pacing{};
    pacing.draw = speed <= 90 || frameCount % ((speed - 90) * 73) == 0;
    pacing.pauseMs = speed < 90 ? 2 * (90 - speed) : 0;
    return pacing;
}

// With no films registered the answer is true in both directions.
bool TFilmMaster::AllAtEnd(TFilmMove direction) {
    if (m_sync && m_clockSet)
        return clockAllAtEnd(direction);
    const bool backward = direction == TFilmMove::Backward;
    bool all = true;
    // Every source is asked, even after one answered false.
    for (TMasteredFilm* film : m_canvases) {
        TFilmDataSource* source = film->FilmSource();
        if (!source || !source->AtLimit(backward))
            all = false;
    }
    return all;
}

// The forward end is asked first, so an empty list, or films at both limits at once, report
// kAllAtEnd.
int TFilmMaster::PositionState() {
    if (AllAtEnd(TFilmMove::Forward))
        return kAllAtEnd;
    if (AllAtEnd(TFilmMove::Backward))
        return kAllAtStart;
    return kPositionBetween;
}

// The ends are asked only for kIdle and kBusy; a playing activity reports kPositionBetween, which
// spares the sources the question.
void TFilmMaster::Notify(int activity) {
    const int position =
        (activity == kIdle || activity == kBusy) ? PositionState() : kPositionBetween;
    if (OnPanelUpdate)
        OnPanelUpdate(position, activity);
    if (!m_canvases.empty() && OnStateChange)
        OnStateChange(this, position, activity);
}

bool TFilmMaster::showStepAll(bool draw, TFilmMove move) {
    // A film may close while events are processed: walk a copy and skip the ones that left.
    const std::vector<TMasteredFilm*> films = m_canvases;
    for (TMasteredFilm* film : films) {
        if (std::find(m_canvases.begin(), m_canvases.end(), film) == m_canvases.end())
            continue;
        try {
            film->ShowStep(draw, move);
        } catch (const std::exception& error) {
            if (OnStepError)
                OnStepError(QString::fromUtf8(error.what()));
            // The first error ends the round: films later in the list are neither moved nor drawn.
            return false;
        }
    }
    return true;
}

// Returns only when the play is over. The Playing test keeps a second call, made from an event
// handled between frames, from starting a nested loop.
void TFilmMaster::Play(TFilmMove direction) {
    if (Playing)
        return;
    // Gives films without a valid source a chance to reopen; valid ones keep their position. It
    // reports kIdle itself, so the playing activity has to be sent after it.
    ResetAll(false);
    const int activity = direction == TFilmMove::Backward ? kPlayingBackward : kPlayingForward;
    Notify(activity);
    Playing = true;
    // A stop requested before this play must not end it after one frame.
    StopRequested = false;
    FrameCount = 0;
    bool draw = true;
    bool failed = false;
    bool first = true;
    for (;;) {
        const Pacing pacing = FramePacing(Speed, FrameCount);
        draw = pacing.draw;
        // Counted after the pacing is worked out, so the first frame has number 0 and is drawn at
        // any speed.
        ++FrameCount;
        if (m_sync)
            moveClock(direction);
        // In both modes false means a read error that has already been reported.
        if (m_sync ? !followClockAll(draw, false) : !showStepAll(draw, direction)) {
            failed = true;
            break;
        }
        if (draw && OnStepShown)
            OnStepShown();
        if (pacing.pauseMs > 0 && Sleep)
            Sleep(pacing.pauseMs);
        if (first) {
            first = false;
            Notify(activity);
        }
        if (ProcessEvents)
            ProcessEvents();
        // Tested after the events, so a Stop handled there ends the loop before another step. It
        // also means that one frame runs even when the films are already at their end.
        if (StopRequested || AllAtEnd(direction))
            break;
    }
    Playing = false;
    StopRequested = false;
    // The final step must be on screen even when its frame was skipped; after a read error the
    // films stay as they are.
    if (!failed) {
        if (m_sync)
            followClockAll(true, false);
        else
            showStepAll(true, TFilmMove::Stay);
    }
    Notify(kIdle);
}

void TFilmMaster::StepAll(TFilmMove direction) {
    ResetAll(false);
    if (m_sync) {
        moveClock(direction);
        followClockAll(true, true);
    } else {
        showStepAll(true, direction);
    }
    Notify(kIdle);
}

// With `all` false only films lacking a valid source are reset. An error in one film is reported
// and the others still get their turn.
void TFilmMaster::ResetAll(bool all) {
    for (TMasteredFilm* film : m_canvases) {
        TFilmDataSource* source = film->FilmSource();
        if (all || !source || !source->Valid) {
            try {
                film->ResetToStart();
            } catch (const std::exception& error) {
                // A source that cannot be reopened stays invalid and does not move.
                if (OnStepError)
                    OnStepError(QString::fromUtf8(error.what()));
            }
        }
    }
    if (m_sync && all) {
        // Dropping the clock makes followClockAll anchor it again at the earliest shown start.
        m_clockSet = false;
        followClockAll(true, true);
    }
    Notify(kIdle);
}

void TFilmMaster::Stop() {
    StopRequested = true;
}

// --- synchronised by date ----------------------------------------------------------------------

void TFilmMaster::SetSyncByDate(bool on) {
    if (on == m_sync)
        return;
    m_sync = on;
    // Has to come before m_followers is cleared, because the marks to take off are recorded there.
    if (!on)
        clearNotStarted();
    m_followers.clear();
    m_clockSet = false;
    if (on) {
        // The clock starts at the earliest date a film shows: no film runs ahead of it.
        const auto [earliest, latest] = SyncRange();
        // {0, 0} is SyncRange's sign for no valid film; the clock then stays unset until one can
        // anchor it.
        if (earliest != 0 || latest != 0) {
            m_clockOrigin = earliest;
            m_clockHours = std::numeric_limits<double>::infinity();
            // Each film's own hours are shifted by its start. If A starts at the origin and shows
            // hour 30, and B starts 24 hours later and shows hour 2, the candidates are 30 and 26,
            // and the clock starts at 26. The origin must be set first, as clockOffset counts from
            // it.
            for (TMasteredFilm* film : m_canvases)
                if (const TFilmDataSource* source = film->FilmSource(); validSource(source))
                    m_clockHours = std::min(m_clockHours, clockOffset(*source) + hoursOf(*source));
            m_clockSet = true;
            followClockAll(true, !Playing);
        }
    }
    Notify(kIdle);
}

double TFilmMaster::ClockDate() {
    if (!m_clockSet)
        return SyncRange().first;
    return AddFilmHours(m_clockHours, m_clockOrigin);
}

std::pair<double, double> TFilmMaster::SyncRange() const {
    bool any = false;
    double earliest = 0;
    double latest = 0;
    for (TMasteredFilm* film : m_canvases) {
        const TFilmDataSource* source = film->FilmSource();
        if (!validSource(source))
            continue;
        const double start = source->ShownStartDate();
        const double end = source->EndDate();
        earliest = any ? std::min(earliest, start) : start;
        latest = any ? std::max(latest, end) : end;
        any = true;
    }
    return {earliest, latest};
}

// Sources with a step of zero or less are passed over, and without any usable step the clock moves
// by one hour. A step of 0.5004 h is 1801.44 s and becomes 1801 s; the lower bound of one second
// keeps the clock moving.
double TFilmMaster::ClockStepHours() const {
    double step = 0;
    for (TMasteredFilm* film : m_canvases) {
        const TFilmDataSource* source = film->FilmSource();
        if (validSource(source) && source->TimeStep > 0 && (step == 0 || source->TimeStep < step))
            step = source->TimeStep;
    }
    if (!(step > 0))
        return 1.0;
    // Whole seconds, so that the clock does not gather the single precision of the step.
    return std::max(1.0, std::round(step * 3600.0)) / 3600.0;
}

void TFilmMaster::SeekClock(double date) {
    if (!m_sync)
        return;
    anchorClock();
    if (!m_clockSet)
        return;
    // The upper bound is raised to `earliest` if needed, since std::clamp requires ordered bounds.
    const auto [earliest, latest] = SyncRange();
    m_clockHours =
        FilmHoursBetween(std::clamp(date, earliest, std::max(earliest, latest)), m_clockOrigin);
    followClockAll(true, !Playing);
    // During a play kIdle would be a false report; Play sends it at its end.
    if (!Playing)
        Notify(kIdle);
}

void TFilmMaster::FollowClock() {
    if (m_sync)
        followClockAll(true, !Playing);
}

// Subtracted from the clock, this gives the time in the film's own hours: a clock at 30 and a film
// starting 24 hours after the origin give 6. A negative result means that the film has not begun.
double TFilmMaster::clockOffset(const TFilmDataSource& source) const {
    return FilmHoursBetween(source.ShownStartDate(), m_clockOrigin);
}

// Does nothing once the clock is set, so a film that joins later does not shift the origin under
// the stored hours.
void TFilmMaster::anchorClock() {
    if (m_clockSet)
        return;
    const auto [earliest, latest] = SyncRange();
    if (earliest == 0 && latest == 0)
        return;
    m_clockOrigin = earliest;
    m_clockHours = 0;
    m_clockSet = true;
}

void TFilmMaster::moveClock(TFilmMove direction) {
    anchorClock();
    if (!m_clockSet || direction == TFilmMove::Stay)
        return;
    // Worked out at each move because films may have opened or closed since the last one.
    const double step = ClockStepHours();
    m_clockHours += direction == TFilmMove::Forward ? step : -step;
    // Held inside the films' span, so that the way back starts at once.
    const auto [earliest, latest] = SyncRange();
    // With a span of 0 to 48 hours and a step of 1, a clock at 48 stays there going forward, and
    // the first step back gives 47.
    m_clockHours = std::clamp(m_clockHours, FilmHoursBetween(earliest, m_clockOrigin),
                              std::max(FilmHoursBetween(earliest, m_clockOrigin),
                                       FilmHoursBetween(latest, m_clockOrigin)));
}

// Being at its limit is not enough for a film: the clock must have arrived too. A film waiting at
// its first step at hour 0 while the clock stands at its hour 5 is not yet at the end of a
// backward play.
bool TFilmMaster::clockAllAtEnd(TFilmMove direction) {
    const bool backward = direction == TFilmMove::Backward;
    bool all = true;
    for (TMasteredFilm* film : m_canvases) {
        TFilmDataSource* source = film->FilmSource();
        if (!validSource(source) || !source->AtLimit(backward)) {
            all = false;
            continue;
        }
        const double target = m_clockHours - clockOffset(*source);
        const double hours = hoursOf(*source);
        if (backward ? target > hours + kClockToleranceHours
                     : target < hours - kClockToleranceHours)
            all = false;
    }
    return all;
}

// Needs a valid source, which the caller checks. A large gap is closed by a seek, then the source
// steps back while it is past the clock and forward while the next step is still due. With steps
// at 0, 1, 2 and 3 and a target of 2.5 it rests at 2.
bool TFilmMaster::followClock(TMasteredFilm* film, bool seekAllowed) {
    TFilmDataSource& source = *film->FilmSource();
    ClockFollower& follower = m_followers[film];
    const double target = m_clockHours - clockOffset(source);
    const double limit = target + kClockToleranceHours;
    bool moved = false;
    // Readers report a seek as the viewer going idle: never during a play. A film that waits at
    // one of its ends for the clock needs none.
    const double shown = hoursOf(source);
    const bool waits =
        (target < shown && source.AtLimit(true)) || (target > shown && source.AtLimit(false));
    // With a step of 1 hour, a gap of 8 hours is walked and one of 9 is sought. The loops below
    // still run after a seek and settle the exact step.
    if (seekAllowed && !waits && source.TimeStep > 0 &&
        std::abs(target - shown) > kSeekSteps * source.TimeStep) {
        source.SeekDate(AddFilmHours(std::max(target, 0.0), source.ShownStartDate()));
        moved = hoursOf(source) != shown;
    }
    // The step just left is the next one of the step now shown, so stepping back fills the cache
    // without a probe.
    while (hoursOf(source) > limit && !source.AtLimit(true)) {
        const double left = hoursOf(source);
        source.Previous();
        follower.atHours = hoursOf(source);
        follower.nextHours = left;
        moved = true;
    }
    while (!source.AtLimit(false)) {
        const double hours = hoursOf(source);
        // The cache holds only for the step it was read at; atHours starts at -1 to force the
        // first probe. The probe returns to the same step and so does not count as a move.
        if (follower.atHours != hours) {
            // The time of the next step, read once per step: steps need not be even.
            source.Next();
            follower.nextHours = hoursOf(source);
            source.Previous();
            follower.atHours = hours;
        }
        if (follower.nextHours > limit)
            break;
        source.Next();
        moved = true;
    }
    return moved;
}

bool TFilmMaster::followClockAll(bool draw, bool seekAllowed) {
    anchorClock();
    // No valid film to anchor the clock is not an error, so Play does not count it as a failure.
    if (!m_clockSet)
        return true;
    // A film may close while a drawing processes events: walk a copy.
    const std::vector<TMasteredFilm*> films = m_canvases;
    for (TMasteredFilm* film : films) {
        if (std::find(m_canvases.begin(), m_canvases.end(), film) == m_canvases.end())
            continue;
        TFilmDataSource* source = film->FilmSource();
        if (!validSource(source))
            continue;
        try {
            const bool moved = followClock(film, seekAllowed);
            ClockFollower& follower = m_followers[film];
            const double target = m_clockHours - clockOffset(*source);
            // Past the film's first step by more than the tolerance counts as waiting, so a start
            // that differs only by rounding is not marked.
            const bool notStarted =
                source->AtLimit(true) && hoursOf(*source) > target + kClockToleranceHours;
            // The film is told only when the mark changes, and the change alone asks for a redraw
            // even if the source did not move.
            if (notStarted != follower.notStarted) {
                follower.notStarted = notStarted;
                film->MarkNotStarted(notStarted);
                follower.undrawn = true;
            }
            const bool ended =
                source->AtLimit(false) && hoursOf(*source) < target - kClockToleranceHours;
            if (ended != follower.ended) {
                follower.ended = ended;
                film->MarkEnded(ended);
                follower.undrawn = true;
            }
            if (moved)
                follower.undrawn = true;
            // On a skipped frame the flag stays set, so the next drawn frame or Play's closing
            // call shows the change.
            if (draw && follower.undrawn) {
                // Cleared before the drawing: a film that closes during ShowStep erases its
                // follower, and the reference must not be used after that.
                follower.undrawn = false;
                film->ShowStep(true, TFilmMove::Stay);
            }
        } catch (const std::exception& error) {
            if (OnStepError)
                OnStepError(QString::fromUtf8(error.what()));
            return false;
        }
    }
    return true;
}

// Looking up a film without an entry creates a blank one, which carries no mark and is passed
// over. An error while redrawing one film does not keep the others from losing their marks.
void TFilmMaster::clearNotStarted() {
    for (TMasteredFilm* film : m_canvases) {
        const ClockFollower& follower = m_followers[film];
        if (!follower.notStarted && !follower.ended)
            continue;
        film->MarkNotStarted(false);
        film->MarkEnded(false);
        try {
            film->ShowStep(true, TFilmMove::Stay);
        } catch (const std::exception& error) {
            if (OnStepError)
                OnStepError(QString::fromUtf8(error.what()));
        }
    }
}

} // namespace kinetra
