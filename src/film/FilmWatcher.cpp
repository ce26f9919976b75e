#include "film/FilmWatcher.h"

#include <QFileInfo>

namespace kinetra {

namespace {

// A write arrives as several notifications: they are answered with one look this much later (ms).
constexpr int kGatherMs = 20;

} // namespace

TFilmWatcher::TFilmWatcher(TFilmDataSource& source, QObject* parent)
    : QObject(parent)
    , m_source(&source) {
    m_soon.setSingleShot(true);
    m_soon.setInterval(kGatherMs);
    connect(&m_soon, &QTimer::timeout, this, [this] { Check(); });
    const auto soon = [this] {
        if (!m_soon.isActive())
            m_soon.start();
    };
    connect(&m_notifications, &QFileSystemWatcher::fileChanged, this, soon);
    connect(&m_notifications, &QFileSystemWatcher::directoryChanged, this, [this, soon] {
        // A file renamed over the film's is a new file: the notifications of the old one,
        // which may still be open, say nothing of it.
        if (!m_notifications.files().isEmpty())
            m_notifications.removePaths(m_notifications.files());
        watchFiles();
        soon();
    });
    connect(&m_poll, &QTimer::timeout, this, [this] { Check(); });
    m_poll.start(kPollMs);
    watchFiles();
}

void TFilmWatcher::SetPollMs(int ms) {
    m_poll.start(ms);
}

void TFilmWatcher::Watch(TFilmDataSource& source) {
    m_source = &source;
    for (const QStringList& paths : {m_notifications.files(), m_notifications.directories()})
        if (!paths.isEmpty())
            m_notifications.removePaths(paths);
    watchFiles();
}

void TFilmWatcher::watchFiles() {
    // The notifications forget a file that was removed: it is watched again once it is back.
    const QStringList watched = m_notifications.files() + m_notifications.directories();
    QStringList paths;
    for (const QString& file : m_source->SourceFiles()) {
        const QFileInfo info(file);
        // A file renamed over the film's is news of its folder.
        for (const QString& path : {file, info.absolutePath()})
            if (!watched.contains(path) && !paths.contains(path) && QFileInfo::exists(path))
                paths << path;
    }
    if (!paths.isEmpty())
        m_notifications.addPaths(paths);
}

TFilmGrowth TFilmWatcher::Check() {
    if (MayLook && !MayLook())
        return TFilmGrowth::Unchanged;
    const TFilmGrowth growth = m_source->Refresh();
    if (growth != TFilmGrowth::Unchanged) {
        watchFiles();
        if (OnChange)
            OnChange(growth);
    }
    if (OnLooked)
        OnLooked();
    return growth;
}

} // namespace kinetra
