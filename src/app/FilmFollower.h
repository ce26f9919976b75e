#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace kinetra {

class TFilmCanvas;
class TFilmMaster;
class TFilmWatcher;
class TMDIChild;

// Keeps the film of a document window up with its file while a simulation writes it: takes in
// each new whole step, shows it while "Follow" is on, opens the film again from its start when
// its file was written anew, and says how far the run has come. A child of its window; the
// window's film must have a canvas.
class TFilmFollower : public QObject {
    Q_OBJECT
public:
    // A film that grew this long ago or less is running (seconds); one that has not grown for
    // longer says so.
    static constexpr int kStallSeconds = 60;

    TFilmFollower(TMDIChild& child, TFilmMaster& master);
    ~TFilmFollower() override;

    // The follower of a document window; null when it has none.
    static TFilmFollower* Of(const TMDIChild* child);

    bool Following() const { return m_following; }
    // The film is being written: it grew while open, or was written a moment before it opened.
    bool Running() const { return m_running; }
    // On: the film shows its newest step now, and each new one as it arrives.
    void SetFollowing(bool on);
    // After the master reported a change: when the film no longer shows the step following put
    // it at, the user moved it, and following ends.
    void NoteMove();
    // Looks at the film's files now, as a simulation's "newdata" asks.
    void LookNow();
    // "running: 3,412 of 17,520 h" (or "not growing: ..." once it stopped for a while); empty
    // unless the film is being written.
    const QString& RunningText() const { return m_runningText; }
    // The running text with the time the film last grew.
    const QString& StatusText() const { return m_statusText; }

    // Whether the film may be read now; not while a long tool reads it. Unassigned: always.
    std::function<bool()> MayLook;
    // Whether the film may be moved and drawn now: the viewer is idle. Unassigned: always.
    std::function<bool()> MayMove;

signals:
    // The texts or the follow state changed.
    void Changed();
    // The film was opened again from its start; the text says why.
    void Reopened(const QString& text);

private:
    TFilmCanvas& canvas() const;
    bool growingWhenOpened() const;
    void grown();
    void replaced();
    void showNewest();
    void updateTexts();

    TMDIChild& m_child;
    TFilmMaster& m_master;
    std::unique_ptr<TFilmWatcher> m_watcher;
    bool m_following = false;
    bool m_running = false;
    float m_shownTime = 0;  // the step following put the film at (hours)
    QDateTime m_lastGrowth; // UTC; at first when the film's file was last written
    QString m_runningText;
    QString m_statusText;
};

} // namespace kinetra
