#pragma once

#include "cli/CliFilm.h"

#include <functional>

namespace kinetra {

// A simulation writes a step every few seconds to minutes: this long without one ends a watch
// unless told otherwise (seconds).
inline constexpr double kDefaultIdleSeconds = 300;

// How waiting for a growing film ended.
enum class CliWatchEnd {
    Complete, // the film holds the hours it states (a FID film)
    Idle,     // the film did not grow for the idle time
};

// The film holds the total hours it states; a film that states none is never complete.
bool CliFilmComplete(TFilmDataSource& source);

// Waits while a simulation writes the film at `path` (opened into `film` with `absoluteYears`):
// the film takes in every new whole step soon after it was written, then `changed` is called
// with Grown; a film written anew is opened again into `film` (once it can be read), then
// `changed` is called with Replaced. Ends when the film is complete, or has not grown for
// `idleSeconds` (negative: never). Needs the application's event loop.
CliWatchEnd WatchCliFilm(CliFilm& film, const QString& path, bool absoluteYears, double idleSeconds,
                         const std::function<void(TFilmGrowth)>& changed);

} // namespace kinetra
