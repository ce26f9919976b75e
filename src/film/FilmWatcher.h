#pragma once

#include "film/FilmDataSource.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <functional>

namespace kinetra {

// Watches the files of a film that a simulation may still be writing, and has the film take in
// what was added (TFilmDataSource::Refresh) soon after it was written: on the file system's
// notification where there is one, and by looking at least every PollMs, since notifications do
// not come on every file system (network shares). Lives on the thread of its event loop, as the
// film does.
class TFilmWatcher : public QObject {
public:
    // Looks this often when no notification came (ms).
    static constexpr int kPollMs = 500;

    // The film must outlive the watcher or be replaced through Watch first.
    explicit TFilmWatcher(TFilmDataSource& source, QObject* parent = nullptr);

    // Watches another film, e.g. the one opened again after Replaced.
    void Watch(TFilmDataSource& source);
    // Looks at the files now, and reports a change through OnChange.
    TFilmGrowth Check();

    // Called with Grown or Replaced after the film took in what changed.
    std::function<void(TFilmGrowth)> OnChange;
    // Called after every look, whatever it found (e.g. to say that a film stopped growing).
    std::function<void()> OnLooked;
    // Whether the film may be read now (not while a long job reads it); a look that may not
    // happen is made at the next chance. Unassigned: always.
    std::function<bool()> MayLook;
    // Another interval between looks (ms), e.g. to test the looks alone.
    void SetPollMs(int ms);

private:
    void watchFiles();

    TFilmDataSource* m_source;
    QFileSystemWatcher m_notifications;
    QTimer m_poll;
    QTimer m_soon; // gathers the notifications of one write
};

} // namespace kinetra
