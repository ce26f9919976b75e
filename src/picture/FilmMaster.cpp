#include "picture/FilmMaster.h"

#include "film/FilmDataSource.h"

#include <QCoreApplication>
#include <QString>
#include <QThread>

#include <algorithm>
#include <exception>

namespace kinetra {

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
    Notify(kIdle);
}

void TFilmMaster::RemoveCanvas(TMasteredFilm* film) {
    std::erase(m_canvases, film);
}

TFilmMaster::Pacing TFilmMaster::FramePacing(int speed, qint32 frameCount) {
    Pacing pacing{};
    pacing.draw = speed <= 90 || frameCount % ((speed - 90) * 73) == 0;
    pacing.pauseMs = speed < 90 ? 2 * (90 - speed) : 0;
    return pacing;
}

bool TFilmMaster::AllAtEnd(TFilmMove direction) {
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

int TFilmMaster::PositionState() {
    if (AllAtEnd(TFilmMove::Forward))
        return kAllAtEnd;
    if (AllAtEnd(TFilmMove::Backward))
        return kAllAtStart;
    return kPositionBetween;
}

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
            return false;
        }
    }
    return true;
}

void TFilmMaster::Play(TFilmMove direction) {
    if (Playing)
        return;
    ResetAll(false);
    const int activity = direction == TFilmMove::Backward ? kPlayingBackward : kPlayingForward;
    Notify(activity);
    Playing = true;
    StopRequested = false;
    FrameCount = 0;
    bool draw = true;
    bool failed = false;
    bool first = true;
    for (;;) {
        const Pacing pacing = FramePacing(Speed, FrameCount);
        draw = pacing.draw;
        ++FrameCount;
        if (!showStepAll(draw, direction)) {
            failed = true;
            break;
        }
        if (pacing.pauseMs > 0 && Sleep)
            Sleep(pacing.pauseMs);
        if (first) {
            first = false;
            Notify(activity);
        }
        if (ProcessEvents)
            ProcessEvents();
        if (StopRequested || AllAtEnd(direction))
            break;
    }
    Playing = false;
    StopRequested = false;
    // The final step must be on screen even when its frame was skipped; after a read error the
    // films stay as they are.
    if (!failed)
        showStepAll(true, TFilmMove::Stay);
    Notify(kIdle);
}

void TFilmMaster::StepAll(TFilmMove direction) {
    ResetAll(false);
    showStepAll(true, direction);
    Notify(kIdle);
}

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
    Notify(kIdle);
}

void TFilmMaster::Stop() {
    StopRequested = true;
}

} // namespace kinetra
