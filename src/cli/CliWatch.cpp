/*
 * Runs an event loop in which a watcher reports changes of the film, and leaves it when the film
 * is complete or has been idle too long. The callbacks share the caller's film, the idle timer and
 * the end value by reference, so they are valid only while this call runs.
 */
#include "cli/CliWatch.h"

#include "film/FilmWatcher.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <exception>

namespace kinetra {

bool CliFilmComplete(TFilmDataSource& source) {
    return source.StatesItsEnd() && source.LastStepHours() >= source.TotalHours;
}

CliWatchEnd WatchCliFilm(CliFilm& film, const QString& path, bool absoluteYears, double idleSeconds,
                         const std::function<void(TFilmGrowth)>& changed) {
    if (CliFilmComplete(*film.source))
        return CliWatchEnd::Complete;
    QEventLoop loop;
    CliWatchEnd end = CliWatchEnd::Idle;
    QElapsedTimer sinceGrowth;
    sinceGrowth.start();
    TFilmWatcher watcher(*film.source);
    watcher.OnChange = [&](TFilmGrowth growth) {
        if (growth == TFilmGrowth::Replaced) {
            try {
                film = OpenCliFilm(path, absoluteYears, CliHeldWarning::Quiet);
            } catch (const std::exception&) {
                // Returning here leaves the idle timer running, so a film that stays unreadable
                // still ends the wait.
                return; // still being written: the next look tries again
            }
            watcher.Watch(*film.source);
        }
        sinceGrowth.restart();
        if (changed)
            changed(growth);
        if (CliFilmComplete(*film.source)) {
            end = CliWatchEnd::Complete;
            loop.quit();
        }
    };
    watcher.OnLooked = [&] {
        if (idleSeconds >= 0 && sinceGrowth.elapsed() >= idleSeconds * 1000)
            loop.quit();
    };
    loop.exec();
    return end;
}

} // namespace kinetra
