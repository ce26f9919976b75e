#pragma once

#include "film/FilmDataSource.h"
#include "film/FilmDifference.h"
#include "film/HeadlessFilmOwner.h"

#include <memory>

namespace kinetra {

// A film opened for a command-line job, with the owner that gives its display settings.
struct CliFilm {
    std::unique_ptr<THeadlessFilmOwner> owner;
    std::unique_ptr<TFilmDataSource> source;
    double heldHours = 0; // TFilmDataSource::HeldHours, measured once at opening
};

// Whether OpenCliFilm says that a film ends early; the commands that wait for a film to grow say
// what it holds themselves.
enum class CliHeldWarning { Say, Quiet };

// Opens the film at `path` with the reader its extension selects. Throws CliError naming the file
// and the reason when it cannot be opened.
CliFilm OpenCliFilm(const QString& path, bool absoluteYears = false,
                    CliHeldWarning held = CliHeldWarning::Say);

// Says on stderr, once, that the film at `path` ends before its header's total hours (a cut film,
// or one a simulation still writes): "warning: PATH: holds N of M hours". `heldHours` as
// TFilmDataSource::HeldHours gives it.
void WarnAboutHeldHours(const TFilmDataSource& source, double heldHours, const QString& path);

// Loads step `step` of the film at `path`; CliError naming the film and its steps when the film
// has no such step.
void GoToCliStep(TFilmDataSource& source, int step, const QString& path);

// The film at `a` minus the film at `b` (TFilmDifference); CliError naming the file and the
// reason when either cannot be opened or the two cannot be compared.
CliFilm OpenCliDifference(const QString& a, const QString& b, const TDifferenceOptions& options);

// The value of --align: "inside" or "outside"; UsageError for anything else.
TDepthAlignment ParseCliAlignment(const QString& value);

// Throws CliError naming the film and the reason when `source` could not be opened.
void RequireValidFilm(const TFilmDataSource& source, const QString& path);

// `reason` as an error about `path`, naming the file once.
QString CliFileError(const QString& path, const QString& reason);

// The value of a date option ("--date", "--from", ...) "YYYY-MM-DDThh:mm" as days since
// 1899-12-30; UsageError naming the option when it is none.
double ParseCliDate(const QString& option, const QString& text);
// A date as --date takes it.
QString CliDateText(double date);
// Moves `source` to the shown `date`; CliError naming the film, the date and the film's dates
// when it lies outside them.
void SeekCliDate(TFilmDataSource& source, double date, const QString& path);

// Index of the step in Values, -1 when the reader cannot tell.
int CliFilmStep(const TFilmDataSource& source);

// A number as text for readable output, independent of the locale.
QString CliNumber(double value);

} // namespace kinetra
